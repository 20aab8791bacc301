// The cells of a spreadsheet as every workbook reader gives them, and the used range of a sheet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norva::xlsx {

struct Cell {
  enum class Kind : std::uint8_t {
    empty,
    integer,         // a whole number stored as such (xls and xlsb keep them apart from floats)
    number,          // a floating-point number
    text,
    boolean,
    date_time,       // a number shown as a date or time (the serial day number)
    date_time_text,  // a date or time written as text (ISO 8601)
    duration_text,   // a duration written as text (ISO 8601, "PT12H30M0S")
    error,
  };
  Kind kind = Kind::empty;
  double number = 0;         // number, date_time
  std::int64_t integer = 0;  // integer
  std::string text;          // text, date_time_text, duration_text, error ("#DIV/0!")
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

// A cell that holds a value, where the sheet has it (row and column from 0).
struct PlacedCell {
  std::uint32_t row = 0;
  std::uint32_t column = 0;
  Cell cell;
};

// The used range of `cells` (later cells at the same place win); nothing when the range would
// hold more than kMaxCells cells.
std::optional<Range> used_range(std::vector<PlacedCell> cells);

}  // namespace norva::xlsx
