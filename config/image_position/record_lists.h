// List operations over POS rows, offset rows and text lines. Every operation keeps the order of
// its input; copies are whole copies that share nothing with their source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/camera_model/camera_model.h"
#include "config/image_position/drone_table.h"
#include "config/image_position/pos_record.h"

namespace norva {

// Copies of the offset rows whose model is `model`.
std::vector<DroneTable> clone_drone_rows(const std::vector<DroneTable>& rows, CameraModel model);

// Gives each printed row the photo fields (`file_name`, `path`, `directory`, `photogroup_name`,
// `includes`, `filter`) of the first read row with the same `id`, `group` and lens (`camera`); a
// printed row without such a read row stays as it is.
std::vector<PosRecord> complete_calculated_rows(std::vector<PosRecord> printed,
                                                const std::vector<PosRecord>& read);

// Separator of `split_lines_into_fields`: 0 comma, 1 semicolon, 2 space, 3 tab.
enum class SplitType : std::uint8_t { kComma = 0, kSemicolon = 1, kSpace = 2, kTab = 3 };

// The separator character of a split type.
char separator_of(SplitType type);

// Cuts every line at every separator; nothing is trimmed or dropped: two separators in a row give an
// empty field, a line without the separator one field, an empty line one empty field.
std::vector<std::vector<std::string>> split_lines_into_fields(std::vector<std::string> lines, SplitType type);

// Consecutive chunks of `size` copied elements, the last one shorter; none for an empty list.
template <typename T>
std::vector<std::vector<T>> copy_in_chunks(const std::vector<T>& items, std::size_t size) {
  std::vector<std::vector<T>> chunks;
  for (std::size_t start = 0; start < items.size(); start += size) {
    const std::size_t end = start + size < items.size() ? start + size : items.size();
    chunks.emplace_back(items.begin() + static_cast<std::ptrdiff_t>(start),
                        items.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return chunks;
}

}  // namespace norva
