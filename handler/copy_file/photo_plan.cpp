/*
 * Works out where each photo of a flight belongs and which included ones are missing there.
 * missing_photos goes through the rows in order and notes the first check that fails: unreadable
 * row, no usable plan, target already claimed, not flagged copied, no regular file on disk. The
 * copy step plans with the same plan_photo, so both look at the same targets.
 */
#include "handler/copy_file/photo_plan.h"

#include <sys/stat.h>

#include "handler/copy_file/photo_names.h"

namespace norva::handler::copy_file {

Result<PlannedPhoto> plan_photo(const std::string& flight_number, const FilterPos& row) {
  auto photo = photo_file_name(flight_number, row);
  if (!photo) return make_error(photo.error());
  if (!photo->target) return make_error("照片" + photo->name + "没有目标文件夹(directory)");
  return PlannedPhoto{std::move(photo->name), std::move(*photo->target)};
}

std::string source_label(const FilterPos& row) {
  return "镜头" + std::to_string(row.camera) + " Id " + row.row_id.value_or("") + " 组 " + row.group_name;
}

MissingPhotos missing_photos(const std::string& label, const std::vector<FilterPos>& rows) {
  const std::string number = flight_number_text(label);
  MissingPhotos missing;
  // Claims start empty on each call: of two rows with one target, the first keeps it and the
  // second is noted.
  TargetClaims claims;
  for (const FilterPos& row : rows) {
    if (row.includes != true) continue;
    if (row.unreadable) {  // named by the camera's photo: it never had a target
      const std::string photo = row.path.value_or(source_label(row));
      if (missing.count++ == 0) missing.first_reason = *row.unreadable;
      missing.photos.push_back({row, photo, *row.unreadable, true});
      continue;
    }
    auto planned = plan_photo(number, row);
    std::string photo = planned ? planned->target : row.path.value_or(source_label(row));
    // Moves `photo` away, so it may run only once a row; the else-if chain below sees to that.
    // `lasting` is true for causes that lie in the rows themselves.
    auto note = [&](std::string reason, bool lasting) {
      if (missing.count++ == 0) missing.first_reason = reason;
      missing.photos.push_back({row, std::move(photo), std::move(reason), lasting});
    };
    if (!planned) {
      note(planned.error(), true);
    } else if (!claims.claim(planned->target)) {
      note("目标文件重复: " + planned->target, true);
    } else if (!row.copy) {
      note("照片未拷贝: " + planned->target, false);
    } else if (struct stat info {}; ::stat(planned->target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      note("照片不存在: " + planned->target, false);
    }
  }
  return missing;
}

}  // namespace norva::handler::copy_file
