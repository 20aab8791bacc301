/*
 * Writes CSV lines that end in a line feed, quoting a cell only when it holds a comma, a quote or
 * a line break.
 */
#include "config/flights/csv_text.h"

#include <cmath>

#include "config/codec/float_text.h"

namespace norva::csv_text {
namespace {

void append_cell(std::string& line, std::string_view cell) {
  if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
    line.append(cell);
    return;
  }
  line += '"';
  for (const char c : cell) {
    // Inner quotes are doubled: a"b is written as "a""b".
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

}  // namespace

std::string float_cell(double value) {
  // NaN and the infinities get fixed spellings, so float_text sees finite values only.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return codec::float_text(value);
}

void append_line(std::string& out, const std::vector<std::string>& cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += ',';
    append_cell(out, cells[i]);
  }
  out += '\n';
}

}  // namespace norva::csv_text
