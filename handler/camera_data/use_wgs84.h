// The coordinate system of the photo import workbook: WGS-84 ("EPSG:4326") when set, otherwise
// "EPSG:4490". False from start-up until the user chooses.
#pragma once

#include <cstdint>

namespace norva::handler::camera_data {

bool use_wgs84();

// save_coordinate: 1 chooses WGS-84, every other value the national system.
void save_coordinate(std::uint32_t coordinate);

}  // namespace norva::handler::camera_data
