#include "handler/lens_photos/assign_lens_photos.h"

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

std::vector<PosRecord> assign_lens_photos(std::vector<PosRecord> rows, const Drives& disk, std::uint32_t start,
                                          const PathPattern& pattern) {
  std::vector<PosRecord> out;
  const std::string letter(lens_letter(static_cast<CameraNumber>(disk.camera)));
  std::uint64_t k = 0;
  for (PosRecord& row : rows) {
    if (static_cast<std::uint32_t>(row.camera) != disk.camera) continue;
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
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace norva::handler::lens_photos
