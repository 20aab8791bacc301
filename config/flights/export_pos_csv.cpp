#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

#include "config/codec/float_text.h"
#include "config/flights/export_pos.h"

namespace norva {
namespace {

void append_cell(std::string& line, std::string_view cell) {
  if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
    line.append(cell);
    return;
  }
  line += '"';
  for (const char c : cell) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

std::string float_cell(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return codec::float_text(value);
}

// The cells of one row in declared order; "RltAlt" only when the export has that column (empty for
// a row without one).
std::vector<std::string> row_cells(const ExportPOS& row, bool with_rlt_alt) {
  const auto text = [](const std::optional<std::string>& v) { return v.value_or(""); };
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

void append_line(std::string& out, const std::vector<std::string>& cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += ',';
    append_cell(out, cells[i]);
  }
  out += '\n';
}

std::string system_failure(int error) {
  return std::system_category().message(error) + " (os error " + std::to_string(error) + ")";
}

}  // namespace

Result<std::string> export_pos_csv_text(const std::vector<ExportPOS>& rows) {
  std::string out;
  if (rows.empty()) return out;
  const bool with_rlt_alt = std::any_of(rows.begin(), rows.end(), [](const ExportPOS& row) { return row.RltAlt.has_value(); });
  std::vector<std::string> header{"Id", "Camera", "Group", "Lat", "Lon", "AbsAlt"};
  if (with_rlt_alt) header.emplace_back("RltAlt");
  for (const char* name : {"Pitch", "Roll", "Yaw", "Q", "Date", "Time"}) header.emplace_back(name);
  append_line(out, header);
  for (const ExportPOS& row : rows) append_line(out, row_cells(row, with_rlt_alt));
  return out;
}

Result<void> write_export_pos_csv(const std::filesystem::path& path, const std::vector<ExportPOS>& rows) {
  auto text = export_pos_csv_text(rows);
  if (!text.ok()) return Error{text.error()};
  std::filesystem::path temporary = path;
  temporary += ".part";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return Error{system_failure(errno)};
  const bool written = std::fwrite(text->data(), 1, text->size(), file) == text->size();
  const int write_error = errno;
  if (std::fclose(file) != 0 || !written) {
    std::remove(temporary.c_str());
    return Error{system_failure(written ? errno : write_error)};
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::remove(temporary.c_str());
    return Error{system_failure(error.value())};
  }
  return {};
}

}  // namespace norva
