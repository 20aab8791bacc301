#include "handler/lens_photos/assign_lens_photos.h"

#include <algorithm>

#include "config/codec/utf8.h"
#include "handler/camera_disks/unicode_pattern.h"
#include "handler/logger/logger.h"

namespace norva::handler::lens_photos {

namespace {

// Camera disks are mount points here, so a photo path uses "/"; a path copied from the camera's
// own records uses "\". Either separator splits.
constexpr char kPattern[] = R"((.+[\\/]\w+)[\\/](.+))";

}  // namespace

PathPattern::PathPattern() : pattern_(std::make_shared<const camera_disks::UnicodePattern>(kPattern)) {}

std::optional<PathPattern::Split> PathPattern::split(std::string_view path) const {
  // A path that is not valid UTF-8 does not split.
  if (!codec::utf8::is_valid(path)) return std::nullopt;
  const auto groups = pattern_->first_match(path);
  if (!groups || groups->size() < 3 || !(*groups)[1] || !(*groups)[2]) return std::nullopt;
  return Split{std::string(*(*groups)[1]), std::string(*(*groups)[2])};
}

std::vector<PosRecord> assign_lens_photos(const std::vector<PosRecord>& rows, const Drives& disk, std::uint32_t start,
                                          const PathPattern& pattern) {
  std::vector<PosRecord> out;
  out.reserve(static_cast<std::size_t>(std::count_if(
      rows.begin(), rows.end(), [&](const PosRecord& row) { return static_cast<std::uint32_t>(row.camera) == disk.camera; })));
  const std::string letter(lens_letter(static_cast<CameraNumber>(disk.camera)));
  std::uint64_t k = 0;
  for (const PosRecord& source : rows) {
    if (static_cast<std::uint32_t>(source.camera) != disk.camera) continue;
    // Only this lens's rows are copied: the other lenses' rows are not touched.
    PosRecord& row = out.emplace_back(source);
    const std::uint64_t i = static_cast<std::uint64_t>(start) + k++;
    if (disk.flight_files && disk.flight_files->size() > i) {
      const std::string& photo = (*disk.flight_files)[i];
      if (auto split = pattern.split(photo)) {
        row.photogroup_name = letter;
        row.directory = std::move(split->directory);
        row.file_name = std::move(split->file_name);
        row.path = photo;
        row.includes = true;
        row.filter = false;
      } else {
        logger::log_message(logger::Level::error, "正则匹配文件路径失败: 报错信息" + photo);
      }
    } else {
      row.photogroup_name = letter;
      row.directory = "none";
      row.file_name = "none";
      row.path = "none";
      row.includes = false;
      row.filter = true;
    }
  }
  return out;
}

}  // namespace norva::handler::lens_photos
