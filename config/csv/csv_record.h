// Reading CSV data rows into records by the header names. A record type describes its fields
// once (header name, member, kind); a field is required unless its member is a std::optional.
// A header row that is not valid UTF-8 names nothing: rows are then read by position.
//
//   constexpr auto kFields = std::to_array({csv_field<&Row::id>("Id"), ...});
//   CsvRecordReader<Row> rows(reader, {"Row", kFields});
//   while (auto row = rows.next()) { if (row->ok()) use(row->value()); else log(row->error()); }
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "config/csv/csv_cell.h"
#include "config/csv/csv_reader.h"
#include "config/result.h"

namespace norva::csv {

// Cell readers of the plain kinds. Types of their own (codes, names) add an overload
// `bool read_csv_cell(std::string_view, T&, CellFailure&)` in their namespace.
inline bool read_csv_cell(std::string_view cell, std::string& out, CellFailure&) {
  out.assign(cell);
  return true;
}
inline bool read_csv_cell(std::string_view cell, double& out, CellFailure& failure) {
  return parse_float_cell(cell, out, failure);
}
inline bool read_csv_cell(std::string_view cell, bool& out, CellFailure& failure) {
  return parse_bool_cell(cell, out, failure);
}
inline bool read_csv_cell(std::string_view cell, std::uint32_t& out, CellFailure& failure) {
  std::uint64_t value = 0;
  if (!parse_unsigned_cell(cell, std::numeric_limits<std::uint32_t>::max(), value, failure)) return false;
  out = static_cast<std::uint32_t>(value);
  return true;
}

template <typename R>
struct CsvField {
  std::string_view header;
  bool required;
  // Reads a present cell into the record.
  bool (*read)(R& record, std::string_view cell, CellFailure& failure);
};

namespace detail {
template <typename T>
struct OptionalInner {
  using type = void;
};
template <typename T>
struct OptionalInner<std::optional<T>> {
  using type = T;
};
template <typename M>
struct MemberOf;
template <typename R, typename T>
struct MemberOf<T R::*> {
  using record = R;
  using type = T;
};
}  // namespace detail

// The field of member `Member`, read from the column named `header`.
template <auto Member>
constexpr auto csv_field(std::string_view header) {
  using Traits = detail::MemberOf<decltype(Member)>;
  using R = typename Traits::record;
  using T = typename Traits::type;
  using Inner = typename detail::OptionalInner<T>::type;
  if constexpr (std::is_void_v<Inner>) {
    return CsvField<R>{header, true, [](R& record, std::string_view cell, CellFailure& failure) {
                         return read_csv_cell(cell, record.*Member, failure);
                       }};
  } else {
    return CsvField<R>{header, false, [](R& record, std::string_view cell, CellFailure& failure) {
                         if (cell.empty()) return true;  // an empty cell is none
                         if constexpr (std::is_same_v<Inner, std::string>) {
                           (record.*Member).emplace(cell);
                           return true;
                         }
                         Inner value{};
                         if (!read_csv_cell(cell, value, failure)) return false;
                         record.*Member = std::move(value);
                         return true;
                       }};
  }
}

template <typename R>
struct CsvRecordType {
  std::string_view name;  // as failure texts name the record: "PosRecord"
  std::span<const CsvField<R>> fields;
};

// How the header row maps columns to fields; shared by every record type.
struct HeaderPlan {
  static constexpr std::size_t kSkipped = static_cast<std::size_t>(-1);
  bool by_position = false;                // the header row was not valid UTF-8
  std::vector<std::size_t> column_fields;  // field of each column, or kSkipped
  std::vector<std::string> headers;
  std::size_t duplicate_column = kSkipped;  // first column naming a field already named
  std::optional<std::string> missing_required;  // header of the first required field absent
};

HeaderPlan plan_header(const CsvRow& header, std::span<const std::string_view> field_headers,
                       std::span<const char> field_required);

// "CSV deserialize error: record <r> (line: <l>, byte: <b>): <reason>"
std::string row_failure(const RowPosition& position, std::string_view reason);
// "CSV parse error: ...": the row holds a cell that is not valid UTF-8; nothing when it is valid.
std::optional<std::string> row_encoding_failure(const CsvRow& row);

template <typename R>
class CsvRecordReader {
 public:
  CsvRecordReader(CsvReader& rows, CsvRecordType<R> type) : rows_(rows), type_(type) {}

  // The next data row as a record or as its failure text; nothing once the text has ended.
  std::optional<Result<R>> next() {
    if (!header_read_ && !read_header()) return std::nullopt;
    if (!rows_.next(row_)) return std::nullopt;
    return read_row();
  }

  // The row next() read last, as cells, and how the header placed its columns.
  const CsvRow& row() const { return row_; }
  const HeaderPlan& header() const { return plan_; }
  // When the last row failed on a cell: that cell's column.
  std::optional<std::size_t> failed_column() const { return failed_column_; }

 private:
  bool read_header() {
    header_read_ = true;
    if (!rows_.next(row_)) return false;
    std::vector<std::string_view> headers;
    std::vector<char> required;
    for (const auto& field : type_.fields) {
      headers.push_back(field.header);
      required.push_back(field.required ? 1 : 0);
    }
    plan_ = plan_header(row_, headers, required);
    for (const std::size_t field : plan_.column_fields) {
      column_fields_.push_back(field == HeaderPlan::kSkipped ? nullptr : &type_.fields[field]);
    }
    return true;
  }

  // Builds the record in place in the result; a failure replaces it with the failure text.
  std::optional<Result<R>> read_row() {
    std::optional<Result<R>> out;
    out.emplace(R{});
    failed_column_.reset();
    if (row_.unterminated_quote()) {
      *out = Error{row_failure(row_.position(), "quoted field not closed before the end of its line")};
    } else if (auto failure = row_encoding_failure(row_)) {
      *out = Error{std::move(*failure)};
    } else if (auto reason = plan_.by_position ? read_by_position(out->value()) : read_by_header(out->value())) {
      *out = Error{row_failure(row_.position(), *reason)};
    }
    return out;
  }

  static std::string cell_reason(std::size_t column, const CellFailure& failure) {
    if (!failure.names_cell) return failure.reason;
    return "field " + std::to_string(column) + ": " + failure.reason;
  }

  // Fills `record` from the row; the failure reason when a cell or the row does not fit.
  std::optional<std::string> read_by_header(R& record) {
    CellFailure failure;
    const std::size_t columns = column_fields_.size();
    const std::size_t present = std::min(row_.size(), columns);
    const std::size_t duplicate = plan_.duplicate_column;
    // Columns with a cell, up to a column that names a field twice.
    const std::size_t stop = std::min(present, duplicate);
    for (std::size_t column = 0; column < stop; ++column) {
      const CsvField<R>* field = column_fields_[column];
      if (field != nullptr && !field->read(record, row_.cell(column), failure)) {
        failed_column_ = column;
        return cell_reason(column, failure);
      }
    }
    // From there: a field named twice fails; a column without a cell (a short row) is fine only
    // under an optional field.
    for (std::size_t column = stop; column < columns; ++column) {
      if (column == duplicate) return "duplicate field `" + plan_.headers[column] + "`";
      const CsvField<R>* field = column_fields_[column];
      if (field == nullptr || field->required) return std::string("expected field, but got end of row");
    }
    if (plan_.missing_required) return "missing field `" + *plan_.missing_required + "`";
    return std::nullopt;
  }

  std::optional<std::string> read_by_position(R& record) {
    CellFailure failure;
    const std::size_t count = type_.fields.size();
    for (std::size_t field = 0; field < count; ++field) {
      if (field >= row_.size()) {
        return "invalid length " + std::to_string(row_.size()) + ", expected struct " + std::string(type_.name) +
               " with " + std::to_string(count) + " elements";
      }
      if (!type_.fields[field].read(record, row_.cell(field), failure)) {
        failed_column_ = field;
        return cell_reason(field, failure);
      }
    }
    return std::nullopt;
  }

  CsvReader& rows_;
  CsvRecordType<R> type_;
  CsvRow row_;
  HeaderPlan plan_;
  std::vector<const CsvField<R>*> column_fields_;  // the field of each column, null when skipped
  bool header_read_ = false;
  std::optional<std::size_t> failed_column_;
};

// "<system text> (os error <n>)" for a file that could not be opened.
Error open_failure(int error);

// Reads the CSV file at `path` as a stream and hands every data row, in file order, to
// `on_row` as a record or as its failure text; fails only when the file cannot be opened.
template <typename R, typename OnRow>
Result<void> read_csv_file(const std::filesystem::path& path, CsvRecordType<R> type, OnRow&& on_row) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return open_failure(errno);
  CsvReader reader(file);
  CsvRecordReader<R> rows(reader, type);
  while (auto row = rows.next()) on_row(std::move(*row));
  return {};
}

// The same over a text already held in memory.
template <typename R, typename OnRow>
void read_csv_text(std::string_view text, CsvRecordType<R> type, OnRow&& on_row) {
  CsvReader reader(text);
  CsvRecordReader<R> rows(reader, type);
  while (auto row = rows.next()) on_row(std::move(*row));
}

}  // namespace norva::csv
