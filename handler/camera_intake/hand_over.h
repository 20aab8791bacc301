// The hand-over from the intake to the photo reading: the flight POS files of a multi-disk camera
// (numbered .txt files in the GPS disk's root), or the product folders of a single-disk camera.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "handler/camera_intake/camera_context.h"

namespace norva::handler::camera_intake {

void read_multi_disk_file(const CameraContext& context);
void read_single_disk_file(const CameraContext& context);

// The flight number of a root file name of the GPS disk ("12.txt" gives 12), or nothing when the
// name is no flight POS file.
std::optional<std::uint32_t> flight_number(std::string_view file_name);

// The POS file list of a GPS disk: `drive` (ending in "/") joined with "N.txt", N descending.
std::vector<std::string> flight_file_list(const std::string& drive, const std::vector<std::string>& root_files);

}  // namespace norva::handler::camera_intake
