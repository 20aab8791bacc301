// The CSV form shared by the position files written from rows: "," between cells, LF line ends,
// a cell quoted only when it holds a comma, a quote, CR or LF (quotes doubled inside).
#pragma once

#include <string>
#include <string_view>
#include <vector>


namespace norva::csv_text {

// Shortest text that reads back to the same value ("12.0" for whole values); "NaN", "inf", "-inf".
std::string float_cell(double value);

// Appends the cells as one line.
void append_line(std::string& out, const std::vector<std::string>& cells);

}  // namespace norva::csv_text
