/*
 * Cuts the lines of a POS file into head and body rows of cells, and writes export rows out as
 * CSV. Lines are moved from the file reader through split_rows into the field splitter. Reading
 * logs a failure and returns empty rows, while exporting hands the error to its caller.
 */
#include "handler/camera_data/pos_text.h"

#include <algorithm>
#include <iterator>

#include "handler/file/text_files.h"
#include "handler/logger/logger.h"
#include "platform/files/replace_file.h"

namespace norva::handler::camera_data {

SplitType split_type_of(std::uint8_t code) {
  switch (code) {
    case 1: return SplitType::kSemicolon;
    case 2: return SplitType::kSpace;
    case 3: return SplitType::kTab;
    default: return SplitType::kComma;
  }
}

SplitPos split_rows(std::vector<std::string> lines, std::uint32_t ignore, SplitType type) {
  // Capped at the line count: an ignore of 5 with 3 lines makes all 3 the head, where begin() + 5
  // would pass the end.
  const auto head_end = lines.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(ignore, lines.size()));
  std::vector<std::string> head(std::make_move_iterator(lines.begin()), std::make_move_iterator(head_end));
  lines.erase(lines.begin(), head_end);
  SplitPos split;
  split.body = split_lines_into_fields(std::move(lines), type);
  split.head = split_lines_into_fields(std::move(head), type);
  return split;
}

SplitPos split_pos_by_line(const std::string& path, std::uint32_t ignore, std::uint8_t split_type) {
  auto lines = file::read_file_by_line(path);
  if (!lines) {
    logger::log_message(logger::Level::error, "读取pos文件失败,文件路径" + path + ",报错信息：" + lines.error());
    return {};
  }
  return split_rows(std::move(lines).value(), ignore, split_type_of(split_type));
}

Result<void> export_pos_file(const std::string& path, const std::vector<ExportPOS>& data) {
  // The text is complete before the file is touched, so a failed conversion leaves the old file in
  // place.
  auto text = export_pos_csv_text(data);
  if (!text) return Error{text.error()};
  return platform::replace_file(path, *text);
}

}  // namespace norva::handler::camera_data
