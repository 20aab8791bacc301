// Reading the cells of one sheet of an Office Open XML workbook (xlsx) held in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/result.h"

namespace norva::xlsx {

struct Cell {
  enum class Kind : std::uint8_t { empty, number, text, boolean, date_time, date_time_text, error };
  Kind kind = Kind::empty;
  double number = 0;  // number, date_time (the serial day number)
  std::string text;   // text, date_time_text, error
  bool boolean = false;

  // What a cell shows: its text, "" when empty, a number in its shortest form ("35", "6000.7"),
  // "true"/"false", an error's code.
  std::string display() const;
};

// The used range of a sheet: from the first to the last row and column that hold a value, every
// row as wide as the range (rows and cells missing from the file are empty).
using Range = std::vector<std::vector<Cell>>;

// Caps on what one package may unpack to, so a crafted file cannot exhaust memory.
inline constexpr std::uint64_t kMaxPartBytes = 64u << 20;
inline constexpr std::uint64_t kMaxCells = 1'000'000;

class Workbook {
 public:
  // Opens the package. A package that is no xlsx workbook (not a zip, no xl/workbook.xml) fails
  // with "Cannot detect file format".
  static Result<Workbook> open(std::string_view bytes);

  // The used range of the sheet named `name`; nothing when there is no such sheet or it cannot be
  // read.
  std::optional<Range> sheet_range(std::string_view name) const;

  std::vector<std::string> sheet_names() const;

 private:
  struct SheetEntry {
    std::string name;
    std::string part;  // zip entry of the worksheet
  };
  std::string bytes_;
  std::vector<SheetEntry> sheets_;
  std::vector<std::string> shared_strings_;
  std::vector<bool> date_styles_;  // by cell style index
};

}  // namespace norva::xlsx
