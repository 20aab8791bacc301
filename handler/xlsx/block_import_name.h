// The file name of a photo import workbook, taken from its first photo row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/position_row/filter_pos.h"

namespace norva::handler::xlsx {

struct BlockImportName {
  std::string file_name;
  // True when the first row has no file name or one without the photo number pattern, so a
  // per-flight name goes without its "_<n>".
  bool without_photo_number = false;
};

// "BlockImport_.xlsx" for no rows; otherwise "BlockImport_<date part>[_<n>].xlsx", where the date
// part is the first row's date ("1970.1.1" when absent), twice joined by "_" for a combined
// workbook of two or more flights, with every "." removed, and <n> is the first group of
// `_(\d+)_\d+.JPG` in the first row's file name (per-flight workbooks only).
BlockImportName block_import_name(const std::vector<FilterPos>& rows, bool combined, std::uint64_t flight_count);

// The name used when `file_name` is taken: every ".xlsx" in it becomes "(<k>).xlsx".
std::string clash_name(std::string_view file_name, std::uint64_t k);

}  // namespace norva::handler::xlsx
