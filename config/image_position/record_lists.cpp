/*
 * Filters offset rows, completes calculated rows from the rows that were read, and cuts text lines
 * into fields. The functions keep no state between calls and return new lists in input order.
 */
#include "config/image_position/record_lists.h"

#include <string_view>
#include <unordered_map>

namespace norva {

std::vector<DroneTable> clone_drone_rows(const std::vector<DroneTable>& rows, CameraModel model) {
  std::vector<DroneTable> chosen;
  for (const DroneTable& row : rows) {
    // `model` is optional, and an empty optional never equals a value, so rows without a model are
    // not chosen.
    if (row.model == model) chosen.push_back(row);
  }
  return chosen;
}

std::vector<PosRecord> complete_calculated_rows(std::vector<PosRecord> printed,
                                                const std::vector<PosRecord>& read) {
  // The first read row of each id, group and lens, found once instead of searched for every row. The
  // lens belongs to the key: a camera may give the photos of one shot one id, and a photo must never
  // take the row of another lens's photo.
  struct Key {
    // The key only views the strings of a row. This holds because `read` outlives the map and the
    // loop below never assigns `id` or `group`.
    std::string_view id;
    std::string_view group;
    CameraNumber camera;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      std::size_t seed = std::hash<std::string_view>{}(key.id);
      // Each part is mixed into the running seed, so swapping id and group gives another hash in
      // general. Unsigned overflow wraps and is harmless here.
      for (const std::size_t part : {std::hash<std::string_view>{}(key.group), static_cast<std::size_t>(key.camera)}) {
        seed ^= part + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
      }
      return seed;
    }
  };
  std::unordered_map<Key, const PosRecord*, KeyHash> first_read;
  first_read.reserve(read.size());
  // `try_emplace` leaves an existing entry alone, which makes the first of several equal rows win;
  // assigning through `[]` would keep the last.
  for (const PosRecord& row : read) first_read.try_emplace(Key{row.id, row.group, row.camera}, &row);

  for (PosRecord& row : printed) {
    const auto found = first_read.find(Key{row.id, row.group, row.camera});
    if (found == first_read.end()) continue;
    const PosRecord& source = *found->second;
    // Absent values are copied too: a file name set in the printed row is cleared if the read row
    // has none.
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
    // Comma shares the final return, which also covers a value outside the enumerators.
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
        // After a trailing separator `start` equals the line length, for which `substr` gives an
        // empty string. "a,,b," is cut at 1, 2 and 4, so `start` goes 0, 2, 3, 5 and the fields
        // are "a", "", "b", "".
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
