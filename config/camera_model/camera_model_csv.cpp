/*
 * Accepts a CSV cell only when it is a compact name as written, without the parser's clean-up; a
 * miss leaves the output untouched.
 */
#include "config/camera_model/camera_model_csv.h"

#include <array>

#include "config/camera_model/camera_model_codec.h"

namespace norva {

bool read_csv_cell(std::string_view cell, CameraModel& out, csv::CellFailure& failure) {
  if (const auto model = camera_model_from_compact_name(cell)) {
    out = *model;
    return true;
  }
  // Built once, on the first miss, then reused for later failure texts.
  static const auto names = [] {
    std::array<std::string_view, kCameraModelCount> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = kCameraModelNames[i].second;
    return out;
  }();
  failure.reason = codec::unknown_variant_text(cell, names);
  failure.names_cell = false;
  return false;
}

}  // namespace norva
