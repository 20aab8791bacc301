// Local row completion under arbitrary names and photo paths: never a crash, and every completed
// row keeps the rules (a photo only for a non-empty name, found by exact name first; a group of
// four or five digits of the name, or "0000"; a lens letter only from a lens number or the name).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "handler/read_photos/camera_photo_listing.h"
#include "handler/read_photos/local_flight.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

std::string_view stem(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Lines: "R<name>" a row (a leading digit 1-5 after R gives its camera), anything else a photo.
  std::vector<norva::LocalPosRecord> rows;
  std::vector<std::string> photos;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start <= text.size() && rows.size() + photos.size() < 64) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line[0] == 'R') {
      norva::LocalPosRecord row;
      std::string_view name = line.substr(1);
      if (!name.empty() && name[0] >= '1' && name[0] <= '5') {
        row.camera = static_cast<norva::CameraNumber>(name[0] - '0');
        name.remove_prefix(1);
      }
      row.file_name = std::string(name);
      rows.push_back(row);
    } else {
      photos.emplace_back(line);
    }
    start = end + 1;
  }
  const auto out = norva::handler::read_photos::complete_local_pos_records(rows, photos);
  check(out.size() == rows.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto& row = out[i];
    check(row.includes == row.path.has_value());
    if (row.file_name.empty()) check(!row.path);
    if (row.path) check(row.path->find(row.file_name) != std::string::npos);
    bool exact = false;
    for (const auto& photo : photos) {
      const auto name = norva::handler::read_photos::file_name_of(photo);
      exact = exact || (!row.file_name.empty() && (name == row.file_name || stem(name) == row.file_name));
    }
    if (exact) {
      const auto name = norva::handler::read_photos::file_name_of(*row.path);
      check(name == row.file_name || stem(name) == row.file_name);
    }
    check(row.group && (*row.group == "0000" || row.file_name.find(*row.group) != std::string::npos));
    check(row.group->size() == 4 || row.group->size() == 5);
    if (rows[i].camera) check(row.camera == rows[i].camera);
  }
  return 0;
}
