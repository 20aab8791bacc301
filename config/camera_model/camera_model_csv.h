// A camera model in a CSV cell: the compact name exactly.
#pragma once

#include <string_view>

#include "config/camera_model/camera_model.h"
#include "config/csv/csv_cell.h"

namespace norva {

bool read_csv_cell(std::string_view cell, CameraModel& out, csv::CellFailure& failure);

}  // namespace norva
