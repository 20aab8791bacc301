/*
 * Turns photo position rows into the two export row types and renders lists of them as CSV text.
 * All value choices are made in csv_info_from; cc_info_from takes its result, so a change there
 * reaches both files. The two text functions share rows_text and differ just in their header and
 * in the function that lists a row's cells.
 */
#include "config/flights/transformed_pos.h"

#include <cmath>

#include "config/flights/csv_text.h"

namespace norva {
namespace {

using csv_text::float_cell;

// The test is for presence, not value: a processed 0.0 still wins over a raw 22.1.
double chosen(const std::optional<double>& processed, const std::optional<double>& raw) {
  if (processed) return *processed;
  return raw.value_or(0.0);
}

// An absent value becomes an empty cell, not a dropped one, so the columns after it stay aligned.
std::string optional_float_cell(const std::optional<double>& value) { return value ? float_cell(*value) : ""; }

// Nothing compares the header with the cells: cells_of must return as many cells as the header has
// names, in the same order.
template <class Row, class CellsOf>
std::string rows_text(const std::vector<Row>& rows, const std::vector<std::string>& header, CellsOf cells_of) {
  std::string out;
  if (rows.empty()) return out;
  csv_text::append_line(out, header);
  for (const Row& row : rows) csv_text::append_line(out, cells_of(row));
  return out;
}

}  // namespace

CsvInfo csv_info_from(const FilterPos& row) {
  CsvInfo out;
  out.Name = row.file_name;
  out.Camera = row.camera;
  out.Latitude = chosen(row.p_lat, row.lat);
  out.Longitude = chosen(row.p_lon, row.lon);
  out.AbsAlt = chosen(row.p_abs_alt, row.abs_alt);
  out.RltAlt = chosen(row.p_rlt_alt, row.rlt_alt);
  out.Pitch = chosen(row.p_pitch, row.pitch);
  out.Roll = chosen(row.p_roll, row.roll);
  out.Yaw = chosen(row.p_yaw, row.yaw);
  // Deviations of 0.03 and 0.04 give 0.05; with just one of them the field stays empty, as a
  // partial sum would look too small.
  if (row.std_lat && row.std_lon) out.StdHorizon = std::sqrt(*row.std_lat * *row.std_lat + *row.std_lon * *row.std_lon);
  out.StdHeight = row.std_hgt;
  out.Q = row.q.value_or(0);
  out.Date = row.date.value_or("1970.1.1");
  out.Time = row.time.value_or("0.0.0");
  return out;
}

CCInfo cc_info_from(const FilterPos& row) {
  // The same value choices as the CSV row, so the two files never disagree; only roll flips sign.
  const CsvInfo csv = csv_info_from(row);
  // The values are matched by position and seven of them are doubles, so a swapped pair, such as
  // latitude before longitude, would still compile.
  return CCInfo{csv.Name, csv.Longitude, csv.Latitude, csv.AbsAlt, csv.RltAlt, csv.Pitch, -csv.Roll, csv.Yaw};
}

std::string csv_info_text(const std::vector<CsvInfo>& rows) {
  return rows_text(rows,
                   {"Name", "Camera", "Latitude", "Longitude", "AbsAlt", "RltAlt", "Pitch", "Roll", "Yaw",
                    "StdHorizon", "StdHeight", "Q", "Date", "Time"},
                   [](const CsvInfo& r) {
                     return std::vector<std::string>{
                         r.Name.value_or(""),  std::to_string(r.Camera),        float_cell(r.Latitude),
                         float_cell(r.Longitude), float_cell(r.AbsAlt),         float_cell(r.RltAlt),
                         float_cell(r.Pitch),  float_cell(r.Roll),              float_cell(r.Yaw),
                         optional_float_cell(r.StdHorizon), optional_float_cell(r.StdHeight),
                         std::to_string(r.Q),  r.Date,                          r.Time};
                   });
}

std::string cc_info_text(const std::vector<CCInfo>& rows) {
  return rows_text(rows, {"Name", "Longitude", "Latitude", "AbsAlt", "RltAlt", "Pitch", "Roll", "Yaw"},
                   [](const CCInfo& r) {
                     return std::vector<std::string>{r.Name.value_or(""), float_cell(r.Longitude),
                                                     float_cell(r.Latitude), float_cell(r.AbsAlt),
                                                     float_cell(r.RltAlt),  float_cell(r.Pitch),
                                                     float_cell(r.Roll),    float_cell(r.Yaw)};
                   });
}

}  // namespace norva
