// Reading the cells of one sheet of a legacy Excel workbook (xls: BIFF records in a compound file)
// held in memory, through libfreexl.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/result.h"
#include "config/xlsx_reader/cells.h"

namespace norva::xlsx {

class XlsWorkbook {
 public:
  // Opens the workbook; bytes that the library cannot open as an xls workbook fail with "Cannot
  // detect file format".
  static Result<XlsWorkbook> open(std::string_view bytes);

  // The used range of the sheet named `name`; nothing when there is no such sheet or it cannot be
  // read. The library gives logical and error cells as integers (1 for TRUE), dates as their day
  // numbers.
  std::optional<Range> sheet_range(std::string_view name) const;

  std::vector<std::string> sheet_names() const { return names_; }

 private:
  std::string bytes_;
  std::vector<std::string> names_;
};

}  // namespace norva::xlsx
