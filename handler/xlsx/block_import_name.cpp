/*
 * Builds the workbook's file name from the first photo row and derives numbered variants for names
 * already taken. block_import_name settles the date part first, then adds the photo number for a
 * per-flight workbook if the row's file name has one. Both public functions rely on replace_all,
 * one to strip dots and the other to insert the number.
 */
#include "handler/xlsx/block_import_name.h"

#include "handler/camera_disks/unicode_pattern.h"

namespace norva::handler::xlsx {
namespace {

const camera_disks::UnicodePattern& photo_number_pattern() {
  // Built on the first call and kept, so the expression is compiled once.
  static const camera_disks::UnicodePattern pattern(R"(_(\d+)_\d+.JPG)");
  return pattern;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t at = 0;
  // The search runs over the input, not the output, so a replacement that contains from, such as
  // "(2).xlsx" for ".xlsx", is not replaced again. from must not be empty, or the position would
  // never advance.
  for (std::size_t found; (found = text.find(from, at)) != std::string_view::npos; at = found + from.size()) {
    out.append(text.substr(at, found - at));
    out.append(to);
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace

BlockImportName block_import_name(const std::vector<FilterPos>& rows, bool combined, std::uint64_t flight_count) {
  if (rows.empty()) return {"BlockImport_.xlsx", false};
  const FilterPos& first = rows.front();
  const std::string date = first.date.value_or("1970.1.1");
  // With no date and two combined flights this gives "1970.1.1_1970.1.1", which becomes
  // "197011_197011" below.
  std::string date_part = combined && flight_count >= 2 ? date + "_" + date : date;
  date_part = replace_all(date_part, ".", "");
  const std::string plain = "BlockImport_" + date_part + ".xlsx";
  if (combined) return {plain, false};
  if (!first.file_name) return {plain, true};
  const auto match = photo_number_pattern().first_match(*first.file_name);
  if (!match || !(*match)[1]) return {plain, true};
  // For a row without a date and the file name "X_20_0003.JPG" the result is
  // "BlockImport_197011_20.xlsx".
  return {"BlockImport_" + date_part + "_" + std::string(*(*match)[1]) + ".xlsx", false};
}

std::string clash_name(std::string_view file_name, std::uint64_t k) {
  return replace_all(file_name, ".xlsx", "(" + std::to_string(k) + ").xlsx");
}

}  // namespace norva::handler::xlsx
