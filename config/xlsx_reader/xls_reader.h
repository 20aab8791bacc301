// Reading the cells of one sheet of a legacy Excel workbook (xls) held in memory: BIFF8 records in
// the "Workbook" stream of an OLE compound file.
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
  // Opens the workbook; bytes that are no BIFF8 workbook (no compound file, no "Workbook" stream,
  // an older BIFF version, a workbook protected by its own password) fail with "Cannot detect
  // file format".
  static Result<XlsWorkbook> open(std::string_view bytes);

  // The used range of the sheet named `name`; nothing when there is no such sheet or it cannot be
  // read.
  std::optional<Range> sheet_range(std::string_view name) const;

  std::vector<std::string> sheet_names() const;

 private:
  struct Sheet {
    std::string name;
    std::uint32_t offset = 0;  // of its BOF record in the stream
  };
  std::string stream_;
  std::vector<Sheet> sheets_;
  std::vector<std::string> shared_strings_;
  std::vector<bool> date_styles_;  // by XF index
};

}  // namespace norva::xlsx
