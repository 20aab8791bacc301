#include "config/image_position/record_lists.h"

#include <string_view>
#include <unordered_map>

namespace norva {

std::vector<DroneTable> clone_drone_rows(const std::vector<DroneTable>& rows, CameraModel model) {
  std::vector<DroneTable> chosen;
  for (const DroneTable& row : rows) {
    if (row.model == model) chosen.push_back(row);
  }
  return chosen;
}

std::vector<PosRecord> complete_calculated_rows(std::vector<PosRecord> printed,
                                                const std::vector<PosRecord>& read) {
  // The first read row of each id and group, found once instead of searched for every row.
  struct Key {
    std::string_view id;
    std::string_view group;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      const std::size_t a = std::hash<std::string_view>{}(key.id);
      return a ^ (std::hash<std::string_view>{}(key.group) + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
    }
  };
  std::unordered_map<Key, const PosRecord*, KeyHash> first_read;
  first_read.reserve(read.size());
  for (const PosRecord& row : read) first_read.try_emplace(Key{row.id, row.group}, &row);

  for (PosRecord& row : printed) {
    const auto found = first_read.find(Key{row.id, row.group});
    if (found == first_read.end()) continue;
    const PosRecord& source = *found->second;
    row.file_name = source.file_name;
    row.path = source.path;
    row.directory = source.directory;
    row.photogroup_name = source.photogroup_name;
    row.includes = source.includes;
    row.filter = source.filter;
  }
  return printed;
}

char separator_of(SplitType type) {
  switch (type) {
    case SplitType::kSemicolon: return ';';
    case SplitType::kSpace: return ' ';
    case SplitType::kTab: return '\t';
    case SplitType::kComma: break;
  }
  return ',';
}

std::vector<std::vector<std::string>> split_lines_into_fields(std::vector<std::string> lines, SplitType type) {
  const char separator = separator_of(type);
  std::vector<std::vector<std::string>> result;
  result.reserve(lines.size());
  for (const std::string& line : lines) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
      const std::size_t cut = line.find(separator, start);
      if (cut == std::string::npos) {
        fields.emplace_back(line.substr(start));
        break;
      }
      fields.emplace_back(line.substr(start, cut - start));
      start = cut + 1;
    }
    result.push_back(std::move(fields));
  }
  return result;
}

}  // namespace norva
