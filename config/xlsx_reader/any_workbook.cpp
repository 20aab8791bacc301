/*
 * Puts four workbook readers behind one type: opening keeps the first reader that accepts the
 * bytes in a variant, and later calls are passed on to that reader.
 */
#include "config/xlsx_reader/any_workbook.h"

namespace norva::xlsx {

Result<AnyWorkbook> AnyWorkbook::open(std::string_view bytes) {
  if (auto xls = XlsWorkbook::open(bytes)) return AnyWorkbook(std::move(*xls));
  if (auto xlsx = Workbook::open(bytes)) return AnyWorkbook(std::move(*xlsx));
  if (auto xlsb = XlsbWorkbook::open(bytes)) return AnyWorkbook(std::move(*xlsb));
  if (auto ods = OdsWorkbook::open(bytes)) return AnyWorkbook(std::move(*ods));
  // The readers' own errors are dropped, so the caller gets this one message however the bytes
  // failed.
  return make_error("Cannot detect file format");
}

std::optional<Range> AnyWorkbook::sheet_range(std::string_view name) const {
  return std::visit([&](const auto& book) { return book.sheet_range(name); }, book_);
}

std::vector<std::string> AnyWorkbook::sheet_names() const {
  return std::visit([](const auto& book) { return book.sheet_names(); }, book_);
}

std::string_view AnyWorkbook::format() const {
  static constexpr std::string_view kNames[] = {"xls", "xlsx", "xlsb", "ods"};
  // kNames must follow the order of the variant's alternatives: a held XlsbWorkbook has index 2
  // and so gives "xlsb".
  return kNames[book_.index()];
}

}  // namespace norva::xlsx
