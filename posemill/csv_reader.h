#pragma once
// A small CSV reader: "," between cells, '"' around a cell that holds a separator, a quote
// (written twice) or a line break. The whole file is one table of rows of UTF-8 cells.
//  - a UTF-8 byte-order mark at the start is skipped;
//  - every line is one row, a blank line an empty row (no cells); rows may differ in length;
//  - lines end in LF or CR LF; cells are not trimmed;
//  - bytes that are not UTF-8 are replaced by U+FFFD.
// Cells are views into one buffer that the table owns (shared by its copies), so a large file
// costs little more than its own size.

#include <QString>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace posemill {

using CsvRow = std::span<const std::string_view>;

class CsvTable {
 public:
  std::size_t rowCount() const { return row_starts_.empty() ? 0 : row_starts_.size() - 1; }
  bool empty() const { return rowCount() == 0; }
  CsvRow row(std::size_t r) const {
    return CsvRow(cells_.data() + row_starts_[r], row_starts_[r + 1] - row_starts_[r]);
  }

 private:
  friend CsvTable parse_csv(std::string text);
  std::shared_ptr<const std::string> buffer_;
  std::vector<std::string_view> cells_;
  std::vector<std::size_t> row_starts_;  // cells_ index of each row's first cell, then the end
};

CsvTable parse_csv(std::string text);

// Reads the file at an absolute path. An empty or relative path, a folder, a missing or
// unreadable file give an empty table and a debug log line naming the reason.
CsvTable read_csv_file(const QString& path);

// A cell as it must be written so that a reader gets it back: in quotes (inner quotes doubled)
// when it holds ",", '"', CR or LF; unchanged otherwise. Appended to out.
void append_csv_cell(std::string& out, std::string_view cell);

// The index of the first cell of `header` equal to `name`; -1 when no cell is.
int column_index(CsvRow header, std::string_view name);

}  // namespace posemill
