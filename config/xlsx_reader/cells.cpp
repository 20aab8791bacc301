/*
 * Renders single cells as text and lays a loose list of placed cells out as a full rectangle,
 * whose indexes count from its own top left corner and not from the sheet's.
 */
#include "config/xlsx_reader/cells.h"

#include <algorithm>
#include <climits>

#include "config/xml_type/xml_scalar.h"

namespace norva::xlsx {

std::string Cell::display() const {
  switch (kind) {
    case Kind::empty: return "";
    case Kind::integer: return std::to_string(integer);
    case Kind::number:
    case Kind::date_time: return xml::decimal_text(number);
    case Kind::boolean: return boolean ? "true" : "false";
    // Text, ISO dates and durations, and errors all keep what they show in the text field.
    default: return text;
  }
}

std::optional<Range> used_range(std::vector<PlacedCell> cells) {
  Range range;
  // A sheet without values is a valid empty range, unlike the nothing returned for one that is too
  // large. Without this return, the starting values of the bounds would be used as real positions.
  if (cells.empty()) return range;
  std::uint32_t top = UINT32_MAX, left = UINT32_MAX, bottom = 0, right = 0;
  for (const auto& placed : cells) {
    top = std::min(top, placed.row);
    left = std::min(left, placed.column);
    bottom = std::max(bottom, placed.row);
    right = std::max(right, placed.column);
  }
  // Both ends count: rows 2 to 5 make a height of 4. The 64-bit type holds the height of 2^32 that
  // rows 0 to UINT32_MAX would give.
  const std::uint64_t height = std::uint64_t{bottom} - top + 1, width = std::uint64_t{right} - left + 1;
  // Must come before the allocation, because two cells are enough to span a huge rectangle:
  // opposite corners of a sheet of 1048576 by 16384 would need 2^34 cells.
  if (height * width > kMaxCells) return std::nullopt;
  range.assign(height, std::vector<Cell>(width));
  for (auto& placed : cells) range[placed.row - top][placed.column - left] = std::move(placed.cell);
  return range;
}

}  // namespace norva::xlsx
