#include "handler/read_photos/unreadable_pos_row.h"

#include <string>
#include <string_view>

#include "config/codec/utf8.h"

namespace norva::handler::read_photos {
namespace {

// The column of the field with header `name`: by the header's names, or by the field's place when
// the header could not be read.
std::optional<std::size_t> column_of(const csv::HeaderPlan& header, std::string_view name) {
  if (header.by_position) {
    const auto fields = pos_record_csv().fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].header == name) return i;
    }
    return std::nullopt;
  }
  for (std::size_t i = 0; i < header.headers.size(); ++i) {
    if (header.headers[i] == name) return i;
  }
  return std::nullopt;
}

std::string_view header_of(const csv::HeaderPlan& header, std::size_t column) {
  if (header.by_position) {
    const auto fields = pos_record_csv().fields;
    return column < fields.size() ? fields[column].header : std::string_view("?");
  }
  return column < header.headers.size() ? std::string_view(header.headers[column]) : std::string_view("?");
}

// Reads the cell of field `name` into `row` as the file's reader would; false when it does not.
bool read_field(const csv::CsvRow& cells, const csv::HeaderPlan& header, std::string_view name, PosRecord& row) {
  const auto column = column_of(header, name);
  // The cell of a quote its line never closed holds the rest of the line: nothing to trust.
  const std::size_t trusted = cells.size() - (cells.unterminated_quote() ? 1 : 0);
  if (!column || *column >= trusted) return false;
  const std::string_view cell = cells.cell(*column);
  if (!codec::utf8::is_valid(cell)) return false;
  for (const auto& field : pos_record_csv().fields) {
    csv::CellFailure failure;
    if (field.header == name) return field.read(row, cell, failure);
  }
  return false;
}

std::string what_failed(const csv::CsvRow& row, const csv::HeaderPlan& header,
                        std::optional<std::size_t> failed_column) {
  if (row.unterminated_quote()) return "引号未闭合";
  if (failed_column && *failed_column < row.size()) {
    const std::string value = codec::utf8::replace_invalid(row.cell(*failed_column));
    return std::string(header_of(header, *failed_column)) + "的值\"" + value + "\"无法读取";
  }
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (!codec::utf8::is_valid(row.cell(i))) return std::string(header_of(header, i)) + "的值不是UTF-8文本";
  }
  if (header.missing_required) return "文件缺少" + *header.missing_required + "列";
  const std::size_t columns = header.by_position ? pos_record_csv().fields.size() : header.headers.size();
  if (row.size() < columns) return "只有" + std::to_string(row.size()) + "个字段,缺少" + std::string(header_of(header, row.size()));
  return "字段无法读取";
}

}  // namespace

PosRecord unreadable_pos_row(const csv::CsvRow& row, const csv::HeaderPlan& header,
                             std::optional<std::size_t> failed_column) {
  PosRecord kept;
  if (!read_field(row, header, "Camera", kept)) kept.camera = CameraNumber{};
  if (!read_field(row, header, "Id", kept)) kept.id.clear();
  if (!read_field(row, header, "Group", kept)) kept.group.clear();
  kept.unreadable = "POS文件第" + std::to_string(row.position().line) + "行无法读取: " +
                    what_failed(row, header, failed_column);
  return kept;
}

}  // namespace norva::handler::read_photos
