// The CSV form shared by the position files written from rows: "," between cells, LF line ends,
// a cell quoted only when it holds a comma, a quote, CR or LF (quotes doubled inside).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "config/result.h"

namespace norva::csv_text {

// Shortest text that reads back to the same value ("12.0" for whole values); "NaN", "inf", "-inf".
std::string float_cell(double value);

// Appends the cells as one line.
void append_line(std::string& out, const std::vector<std::string>& cells);

// Writes `text` to a temporary file in the folder of `path` and renames it into place, so a failure
// leaves no half-written file; the failure is "<system text> (os error <n>)".
Result<void> write_file(const std::filesystem::path& path, std::string_view text);

}  // namespace norva::csv_text
