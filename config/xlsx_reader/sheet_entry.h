// What an opened zip workbook package (xlsx, xlsb) keeps: its sheets by name and part, its shared
// strings and the cell styles that show dates (internal to the readers).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norva::xlsx::detail {

struct SheetEntry {
  std::string name;
  std::string part;  // zip entry of the worksheet
};

struct PackageBook {
  std::string bytes;
  std::vector<SheetEntry> sheets;
  std::vector<std::string> shared_strings;
  std::vector<bool> date_styles;  // by cell style index

  bool shows_date(std::size_t style) const { return style < date_styles.size() && date_styles[style]; }
};

std::vector<std::string> names_of(const std::vector<SheetEntry>& sheets);

// The bytes of the part of the sheet named `name` in `package`; nothing when there is no such
// sheet or its part cannot be read.
std::optional<std::string> sheet_part(std::string_view package, const std::vector<SheetEntry>& sheets, std::string_view name);

}  // namespace norva::xlsx::detail
