// Reading the cells of one sheet of an Office Open XML workbook (xlsx) held in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/result.h"
#include "config/xlsx_reader/cells.h"
#include "config/xlsx_reader/sheet_entry.h"

namespace norva::xlsx {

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
  detail::PackageBook package_;
};

}  // namespace norva::xlsx
