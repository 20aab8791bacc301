/*
 * Turns position rows into CSV text. One pass over the rows first decides whether the RltAlt
 * column exists, and that single answer shapes both the header and each line from row_cells, so
 * the two column lists must be kept in step by hand.
 */
#include <algorithm>

#include "config/flights/csv_text.h"
#include "config/flights/export_pos.h"

namespace norva {
namespace {

using csv_text::append_line;
using csv_text::float_cell;

// The cells of one row in declared order; "RltAlt" only when the export has that column (empty for
// a row without one).
std::vector<std::string> row_cells(const ExportPOS& row, bool with_rlt_alt) {
  const auto text = [](const std::optional<std::string>& v) { return v.value_or(""); };
  // None gives an empty cell, but a value that is present and not a number gives "NaN".
  const auto number = [](const std::optional<double>& v) { return v ? float_cell(*v) : std::string(); };
  std::vector<std::string> cells{text(row.Id), std::to_string(row.Camera), row.Group, float_cell(row.Lat),
                                 float_cell(row.Lon), number(row.AbsAlt)};
  if (with_rlt_alt) cells.push_back(number(row.RltAlt));
  cells.push_back(number(row.Pitch));
  cells.push_back(number(row.Roll));
  cells.push_back(number(row.Yaw));
  cells.push_back(row.Q ? std::to_string(*row.Q) : std::string());
  cells.push_back(text(row.Date));
  cells.push_back(text(row.Time));
  return cells;
}

}  // namespace

Result<std::string> export_pos_csv_text(const std::vector<ExportPOS>& rows) {
  std::string out;
  if (rows.empty()) return out;
  // One row with a value is enough: the export then has 13 columns instead of 12, for all rows.
  const bool with_rlt_alt = std::any_of(rows.begin(), rows.end(), [](const ExportPOS& row) { return row.RltAlt.has_value(); });
  std::vector<std::string> header{"Id", "Camera", "Group", "Lat", "Lon", "AbsAlt"};
  if (with_rlt_alt) header.emplace_back("RltAlt");
  for (const char* name : {"Pitch", "Roll", "Yaw", "Q", "Date", "Time"}) header.emplace_back(name);
  append_line(out, header);
  for (const ExportPOS& row : rows) append_line(out, row_cells(row, with_rlt_alt));
  return out;
}

}  // namespace norva
