#include "handler/read_photos/flight_files.h"

#include "config/codec/codec.h"

namespace norva::handler::read_photos {

std::string flight_files_payload(const FlightFiles& files) {
  return "[" + codec::to_compact(files.flight_paths) + "," + codec::to_compact(files.pos_rows) + "," +
         codec::to_compact(files.raw_photos) + "]";
}

void emit_flight_files(const runtime::AppHandle& app, const FlightFiles& files) {
  if (app.events) app.events->emit("readFlightFiles", flight_files_payload(files));
}

}  // namespace norva::handler::read_photos
