// Reading the cells of one table of an OpenDocument spreadsheet (ods) held in memory: a zip package
// whose content.xml holds the tables, rows and cells (repeated ones given once with a count).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/result.h"
#include "config/xlsx_reader/cells.h"

namespace norva::xlsx {

class OdsWorkbook {
 public:
  // Opens the package; one that is no OpenDocument spreadsheet (not a zip, another mimetype, no
  // readable content.xml) fails with "Cannot detect file format".
  static Result<OdsWorkbook> open(std::string_view bytes);

  // The used range of the table named `name`; nothing when there is no such table or it cannot be
  // read.
  std::optional<Range> sheet_range(std::string_view name) const;

  std::vector<std::string> sheet_names() const;

 private:
  std::string content_;  // content.xml
  std::vector<std::string> names_;
};

}  // namespace norva::xlsx
