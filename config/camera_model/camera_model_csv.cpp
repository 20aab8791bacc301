#include "config/camera_model/camera_model_csv.h"

namespace norva {

bool read_csv_cell(std::string_view cell, CameraModel& out, csv::CellFailure& failure) {
  if (const auto model = camera_model_from_compact_name(cell)) {
    out = *model;
    return true;
  }
  failure.reason = unknown_camera_model_text(cell);
  failure.names_cell = false;
  return false;
}

}  // namespace norva
