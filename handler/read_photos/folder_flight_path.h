// Folder mode: where one camera disk holds its part of the flight of one POS file.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "config/flights/drives.h"
#include "config/flights/flight_path.h"
#include "handler/read_photos/camera_photo_listing.h"

namespace norva::handler::read_photos {

// The GPS disk (camera 0): the POS file itself, with its size. A lens disk: the flight folder its
// entry of `groups` numbers (1-based), measured and counted; its DCIM folder (len and size 0) when
// the disk lists no flight folders. None for a lens without a flight in this file (entry 0), for
// a number past the disk's folders and for an unreadable POS file (each logged but the first).
// When `listed` is given, the photo lists of a measured flight folder are left there, so that the
// folder is walked once.
std::optional<FlightPath> flight_path_for_disk(const std::string& pos_path, const Drives& disk,
                                               const std::array<std::uint32_t, 5>& groups,
                                               std::map<std::string, PhotoLists>* listed = nullptr);

// The size of the POS file, or the failure logged as
// "无法读取pos文件大小,pos路径:<path>,报错信息:<error>".
std::optional<std::uint64_t> pos_file_size(const std::string& pos_path);

}  // namespace norva::handler::read_photos
