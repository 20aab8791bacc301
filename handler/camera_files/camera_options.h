// The lens descriptions of a camera: its ".opt" files (optical properties XML, one per lens), or,
// when they are missing or broken, substitute descriptions built from the configuration table.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "config/norva_info/norva_info.h"
#include "config/result.h"

namespace norva::handler::camera_files {

// Every entry of `folder` whose name ends in ".opt" (letter case as written), in listing order,
// all or nothing: the first failure (listing, a file over 4 MiB, or a file read_opt_xml fails on)
// is the result.
Result<std::vector<OpticalProperties>> find_opt_files(const std::filesystem::path& folder);

// A copy of the first configuration row of `model`, or nothing.
std::optional<CameraConfig> find_camera_config(CameraModel model);

// The number of lenses code of the first row of `model`: 1 (one), 2 (three) or 3 (five); 1 when
// the model has no row.
std::uint8_t lookup_camera_type(CameraModel model);

// One substitute description per lens of the camera's model, from its configuration row (for a
// one-lens camera the focal length is the camera's own `focal`); empty when the model is unknown.
std::vector<OpticalProperties> read_camera_opts(const Norvainfo& info);

// The rows of `model`, in table order.
std::vector<std::reference_wrapper<const CameraConfig>> filter_by_camera(const std::vector<CameraConfig>& rows,
                                                                         CameraModel model);

}  // namespace norva::handler::camera_files
