#include "handler/camera_data/pos_text.h"

#include <algorithm>

#include "handler/file/text_files.h"
#include "handler/logger/logger.h"
#include "platform/files/replace_file.h"

namespace norva::handler::camera_data {

char separator_of(std::uint8_t split_type) {
  switch (split_type) {
    case 1:
      return ';';
    case 2:
      return ' ';
    case 3:
      return '\t';
    default:
      return ',';
  }
}

SplitPos split_rows(const std::vector<std::string>& lines, std::uint32_t ignore, char separator) {
  SplitPos split;
  const std::size_t head = std::min<std::size_t>(ignore, lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = lines[i].find(separator, start);
      cells.push_back(lines[i].substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    (i < head ? split.head : split.body).push_back(std::move(cells));
  }
  return split;
}

SplitPos split_pos_by_line(const std::string& path, std::uint32_t ignore, std::uint8_t split_type) {
  const auto lines = file::read_file_by_line(path);
  if (!lines) {
    logger::log_message(logger::Level::error, "读取pos文件失败,文件路径" + path + ",报错信息：" + lines.error());
    return {};
  }
  return split_rows(*lines, ignore, separator_of(split_type));
}

Result<void> export_pos_file(const std::string& path, const std::vector<ExportPOS>& data) {
  auto text = export_pos_csv_text(data);
  if (!text) return Error{text.error()};
  return platform::replace_file(path, *text);
}

}  // namespace norva::handler::camera_data
