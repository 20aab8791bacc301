#define PCRE2_CODE_UNIT_WIDTH 8
#include "handler/lens_photos/assign_lens_photos.h"

#include <pcre2.h>

#include "handler/logger/logger.h"

namespace norva::handler::lens_photos {

namespace {

// Camera disks are mount points here, so a photo path uses "/"; a path copied from the camera's
// own records uses "\". Either separator splits.
constexpr char kPattern[] = R"((.+[\\/]\w+)[\\/](.+))";

pcre2_code* code_of(const std::shared_ptr<void>& code) { return static_cast<pcre2_code*>(code.get()); }

}  // namespace

PathPattern::PathPattern() {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kPattern), PCRE2_ZERO_TERMINATED,
                                   PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr);
  code_ = std::shared_ptr<void>(code, [](void* p) { pcre2_code_free(static_cast<pcre2_code*>(p)); });
}

std::optional<PathPattern::Split> PathPattern::split(std::string_view path) const {
  pcre2_match_data* match = pcre2_match_data_create_from_pattern(code_of(code_), nullptr);
  // PCRE2 checks the subject's UTF-8 itself: a path that is not valid UTF-8 does not split.
  const int rc = pcre2_match(code_of(code_), reinterpret_cast<PCRE2_SPTR>(path.data()), path.size(), 0,
                             0, match, nullptr);
  std::optional<Split> out;
  if (rc >= 3) {
    const PCRE2_SIZE* v = pcre2_get_ovector_pointer(match);
    out = Split{std::string(path.substr(v[2], v[3] - v[2])), std::string(path.substr(v[4], v[5] - v[4]))};
  }
  pcre2_match_data_free(match);
  return out;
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
