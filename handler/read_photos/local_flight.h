// Reading a local flight folder back: its TransformedPOS rows, its photos and raw photos (from its
// subfolders, in name order), each row paired with its photo, and the mosaic preview state.
#pragma once

#include <string>
#include <vector>

#include "config/flights/flight_info.h"
#include "config/image_position/local_pos_record.h"
#include "config/result.h"

namespace norva::handler::read_photos {

struct LocalFlightFiles {
  std::vector<LocalPosRecord> rows;
  std::vector<std::string> photos;
  std::vector<std::string> raw_photos;
};

// Fails with the listing's error when the folder cannot be listed or its listing breaks off.
// A TransformedPOS file that cannot be read as UTF-8 text is logged
// ("读取本地架次pos失败:drive:<path in debug form>,报错信息<error>") and skipped.
Result<LocalFlightFiles> read_local_flight_pos(const std::string& folder);

// Each row's photo: the first whose file name or file stem equals the row's name, else the first
// whose path contains it, none for an empty name; its group (the last run of four or five digits
// of the name, else "0000") and its lens (from `camera`, else from the first run of letters).
std::vector<LocalPosRecord> complete_local_pos_records(std::vector<LocalPosRecord> rows,
                                                       const std::vector<std::string>& photos);

// The flight with its folder read again (rows, photos, raw photos, a fresh mosaic state); unchanged
// when the folder cannot be listed.
FlightInfo load_local_flight_photos(FlightInfo flight);

}  // namespace norva::handler::read_photos
