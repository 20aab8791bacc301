#pragma once
// A small CSV reader: "," between cells, '"' around a cell that holds a separator, a quote
// (written twice) or a line break. The whole file is one table of rows of UTF-8 cells.
//  - a UTF-8 byte-order mark at the start is skipped;
//  - every line is one row, a blank line an empty row (no cells); rows may differ in length;
//  - lines end in LF or CR LF; cells are not trimmed;
//  - bytes that are not UTF-8 are replaced by U+FFFD.

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace posemill {

using CsvRow = std::vector<std::string>;

struct CsvTable {
  std::vector<CsvRow> rows;
};

CsvTable parse_csv(std::string_view text);

// Reads the file at an absolute path. An empty or relative path, a folder, a missing or
// unreadable file give an empty table and a debug log line naming the reason.
CsvTable read_csv_file(const QString& path);

// A cell as it must be written so that a reader gets it back: in quotes (inner quotes doubled)
// when it holds ",", '"', CR or LF; unchanged otherwise. Appended to out.
void append_csv_cell(std::string& out, std::string_view cell);

}  // namespace posemill
