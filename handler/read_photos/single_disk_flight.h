// One flight folder of a single-disk camera: its POS files, its lens subfolders and the photos
// directly in it, read in name order.
#pragma once

#include <string>

#include "config/result.h"
#include "handler/read_photos/flight_files.h"

namespace norva::handler::read_photos {

// The flight's files; `disk` names the volume the folder lies on. None (logged) when the folder
// cannot be opened; fails with "读取目录失败" and the error when its listing breaks off.
std::optional<Result<FlightFiles>> read_single_disk_flight(const std::string& folder, const std::string& disk);

}  // namespace norva::handler::read_photos
