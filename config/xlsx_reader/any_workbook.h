// A workbook in any of the four formats read here: the legacy Excel workbook (xls), the Office Open
// XML workbook (xlsx), the Excel binary workbook (xlsb) and the OpenDocument spreadsheet (ods).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/result.h"
#include "config/xlsx_reader/cells.h"
#include "config/xlsx_reader/ods_reader.h"
#include "config/xlsx_reader/xls_reader.h"
#include "config/xlsx_reader/xlsb_reader.h"
#include "config/xlsx_reader/xlsx_reader.h"

namespace norva::xlsx {

class AnyWorkbook {
 public:
  // Tries xls, xlsx, xlsb and ods in this order, each on the whole of `bytes`, and keeps the first
  // that opens; "Cannot detect file format" when none does.
  static Result<AnyWorkbook> open(std::string_view bytes);

  // The used range of the sheet named `name`; nothing when there is no such sheet or it cannot be
  // read.
  std::optional<Range> sheet_range(std::string_view name) const;

  std::vector<std::string> sheet_names() const;

  // "xls", "xlsx", "xlsb" or "ods".
  std::string_view format() const;

 private:
  std::variant<XlsWorkbook, Workbook, XlsbWorkbook, OdsWorkbook> book_;
  explicit AnyWorkbook(decltype(book_) book) : book_(std::move(book)) {}
};

}  // namespace norva::xlsx
