#include "handler/read_photos/flight_files.h"

#include "config/codec/codec.h"

namespace norva::handler::read_photos {

std::string flight_files_payload(const FlightFiles& files) {
  // One buffer for the whole payload: a flight's rows run to megabytes.
  std::string out = "[";
  codec::append_compact(out, files.flight_paths);
  out += ',';
  codec::append_compact(out, files.pos_rows);
  out += ',';
  codec::append_compact(out, files.raw_photos);
  out += ']';
  return out;
}

void emit_flight_files(const runtime::AppHandle& app, const FlightFiles& files) {
  if (app.events) app.events->emit("readFlightFiles", flight_files_payload(files));
}

}  // namespace norva::handler::read_photos
