// Reading the cells of one sheet of an Excel binary workbook (xlsb) held in memory: a zip package
// like xlsx whose workbook, shared strings, styles and sheets are parts of binary records.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/result.h"
#include "config/xlsx_reader/cells.h"
#include "config/xlsx_reader/sheet_entry.h"

namespace norva::xlsx {

class XlsbWorkbook {
 public:
  // Opens the package; one that is no xlsb workbook (not a zip, no readable xl/workbook.bin)
  // fails with "Cannot detect file format".
  static Result<XlsbWorkbook> open(std::string_view bytes);

  // The used range of the sheet named `name`; nothing when there is no such sheet or it cannot be
  // read.
  std::optional<Range> sheet_range(std::string_view name) const;

  std::vector<std::string> sheet_names() const;

 private:
  detail::PackageBook package_;
};

}  // namespace norva::xlsx
