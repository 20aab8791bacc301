// The lens that took a photo: 1 front, 2 right, 3 down, 4 back, 5 left.
#pragma once

#include <cstdint>
#include <string_view>

#include "config/codec/codes.h"
#include "config/csv/csv_cell.h"

namespace norva {

enum class CameraNumber : std::uint8_t { kFront = 1, kRight = 2, kDown = 3, kBack = 4, kLeft = 5 };

// The letter that names the lens in folder and file names: Q, Y, X, H, Z.
std::string_view lens_letter(CameraNumber camera);

// A cell read as an unsigned 8-bit integer that must then be one of the five values.
bool read_csv_cell(std::string_view cell, CameraNumber& out, csv::CellFailure& failure);

}  // namespace norva

template <>
struct norva::codec::IntCodeInfo<norva::CameraNumber> {
  static constexpr std::array<std::uint8_t, 5> values{1, 2, 3, 4, 5};
};
