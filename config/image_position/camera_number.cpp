/*
 * Maps lens numbers to letters and reads them from CSV cells.
 */
#include "config/image_position/camera_number.h"

#include <string>

namespace norva {

std::string_view lens_letter(CameraNumber camera) {
  switch (camera) {
    case CameraNumber::kFront: return "Q";
    case CameraNumber::kRight: return "Y";
    case CameraNumber::kDown: return "X";
    case CameraNumber::kBack: return "H";
    case CameraNumber::kLeft: return "Z";
  }
  // Reached by a value cast from outside the enumerators.
  return "";
}

bool read_csv_cell(std::string_view cell, CameraNumber& out, csv::CellFailure& failure) {
  std::uint64_t value = 0;
  if (!csv::parse_unsigned_cell(cell, 255, value, failure)) return false;
  // The parse above is limited to 255, so 6 reaches this check and fails with the accepted values
  // listed; out stays untouched.
  if (value < 1 || value > 5) {
    failure.reason = "invalid value: " + std::to_string(value) + ", expected one of: 1, 2, 3, 4, 5";
    failure.names_cell = false;
    return false;
  }
  out = static_cast<CameraNumber>(value);
  return true;
}

}  // namespace norva
