// What one camera flight gives the front end: its places on the camera's disks, its POS rows with
// their photos, and its raw photos; sent as the event "readFlightFiles".
#pragma once

#include <string>
#include <vector>

#include "config/flights/flight_path.h"
#include "config/image_position/pos_record.h"
#include "handler/runtime/app_handle.h"

namespace norva::handler::read_photos {

struct FlightFiles {
  std::vector<FlightPath> flight_paths;
  std::vector<PosRecord> pos_rows;
  std::vector<std::string> raw_photos;

  bool operator==(const FlightFiles&) const = default;
};

// The payload [[flight paths], [POS rows], [raw photo paths]] as compact JSON.
std::string flight_files_payload(const FlightFiles& files);

// Sends "readFlightFiles" with the flight's payload to every window; a failure is ignored.
void emit_flight_files(const runtime::AppHandle& app, const FlightFiles& files);

}  // namespace norva::handler::read_photos
