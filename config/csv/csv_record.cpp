/*
 * Maps the header row to record fields and words the failures of rows and files. CsvRecordReader
 * calls plan_header once, on the first row, and row_encoding_failure on each later row whose
 * quotes closed, before its cells are parsed. A header with bad bytes switches the whole text to
 * reading by position, while a data row with bad bytes fails alone.
 */
#include "config/csv/csv_record.h"

#include "config/csv/utf8_check.h"

#include <system_error>

namespace norva::csv {

// The two spans run in parallel, one entry per field, so index f means the same field in both.
HeaderPlan plan_header(const CsvRow& header, std::span<const std::string_view> field_headers,
                       std::span<const char> field_required) {
  HeaderPlan plan;
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (first_invalid_utf8(header.cell(i))) {
      plan.by_position = true;
      return plan;
    }
  }
  std::vector<bool> named(field_headers.size(), false);
  for (std::size_t column = 0; column < header.size(); ++column) {
    const std::string_view name = header.cell(column);
    std::size_t field = HeaderPlan::kSkipped;
    for (std::size_t f = 0; f < field_headers.size(); ++f) {
      if (field_headers[f] == name) {
        field = f;
        break;
      }
    }
    if (field != HeaderPlan::kSkipped) {
      // Only the first repeat is kept: in "Id,Count,Lat,Lat" it is column 3, where reading a row
      // stops. Skipped columns may share a name.
      if (named[field] && plan.duplicate_column == HeaderPlan::kSkipped) plan.duplicate_column = column;
      named[field] = true;
    }
    plan.column_fields.push_back(field);
    plan.headers.emplace_back(name);
  }
  // Goes in field order, not column order, so the failure names the first absent field of the
  // record type.
  for (std::size_t f = 0; f < field_headers.size(); ++f) {
    if (field_required[f] && !named[f]) {
      plan.missing_required = std::string(field_headers[f]);
      break;
    }
  }
  return plan;
}

std::string row_failure(const RowPosition& position, std::string_view reason) {
  std::string text = "CSV deserialize error: record " + std::to_string(position.record) +
                     " (line: " + std::to_string(position.line) + ", byte: " + std::to_string(position.byte) +
                     "): ";
  text.append(reason);
  return text;
}

std::optional<std::string> row_encoding_failure(const CsvRow& row) {
  // Only cells that hold a byte above 0x7F need a look.
  const std::string_view bytes = row.bytes();
  std::size_t cell = 0;
  std::optional<std::size_t> offset = first_non_ascii(bytes, 0);
  while (offset && (cell = row.cell_at_or_after(*offset, cell)) < row.size()) {
    if (const auto bad = first_invalid_utf8(row.cell(cell))) {
      // `byte` is where the row starts; the index in the text counts from the start of the cell.
      const RowPosition& at = row.position();
      return "CSV parse error: record " + std::to_string(at.record) + " (line " + std::to_string(at.line) +
             ", field: " + std::to_string(cell) + ", byte: " + std::to_string(at.byte) +
             "): invalid utf-8: invalid byte at index " + std::to_string(*bad) + " in field " +
             std::to_string(cell);
    }
    // This cell is valid, so the search goes on past its end and no cell is checked twice.
    offset = first_non_ascii(bytes, row.cell_end(cell));
    ++cell;
  }
  return std::nullopt;
}

Error open_failure(int error) {
  return Error{std::system_category().message(error) + " (os error " + std::to_string(error) + ")"};
}

}  // namespace norva::csv
