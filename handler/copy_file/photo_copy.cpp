#include "handler/copy_file/photo_copy.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "handler/camera_state/camera_state.h"
#include "handler/copy_file/copy_control.h"
#include "handler/copy_file/photo_names.h"
#include "config/codec/failure.h"
#include "handler/exiftool/argument_text.h"
#include "handler/exiftool/tag_builders.h"
#include "handler/logger/debug_text.h"
#include "handler/logger/logger.h"
#include "handler/read_photos/camera_photo_listing.h"
#include "platform/files/replace_file.h"

namespace norva::handler::copy_file {
namespace {

namespace fs = std::filesystem;
using logger::Level;
using logger::log_message;

std::optional<std::uint64_t> regular_file_size(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

// False, logged, when the folder is not there afterwards: the disk's task then ends.
bool create_folder(const std::string& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (!error) return true;
  log_message(Level::error, "文件夹创建失败: " + folder + ": " + codec::io_failure(error.value()).text());
  return false;
}

// The photo on the camera disk as attached now: the row's path with the disk text put in place of
// its first bytes. None for a row without a path, or a path shorter than the disk text.
std::optional<std::string> source_path(const FilterPos& row, const std::string& disk) {
  if (!row.path || row.path->size() < disk.size()) return std::nullopt;
  return disk + row.path->substr(disk.size());
}

void note_failure(const PhotoTaskContext& context, const FilterPos& row, std::string reason, bool passing) {
  if (context.failures) context.failures->record(row, std::move(reason), passing);
}

// Copies one photo (the row is sent once it is there, or not; a queued photo is reported by its
// ExifTool session). A photo that cannot be copied is logged and noted as failed.
void copy_photo(const std::string& target, FilterPos row, const std::string& disk, const PhotoTaskContext& context) {
  const auto source = source_path(row, disk);
  if (!source) {
    const std::string reason = "照片" + target + "没有可用的相机路径(path),未拷贝";
    log_message(Level::error, reason);
    note_failure(context, row, reason, false);
    return;
  }
  if (context.write_pos) {
    // ExifTool takes one argument a line: a name with a line break would bring arguments of its own.
    if (!exiftool::is_one_line(*source) || !exiftool::is_one_line(target)) {
      log_message(Level::error, "照片路径含有换行符或NUL,未拷贝: " + logger::debug_quoted(*source));
      note_failure(context, row, "照片路径含有换行符或NUL: " + logger::debug_quoted(*source), false);
      row.copy = false;
      (void)context.results.send(std::move(row));
      return;
    }
    auto tags = exiftool::build_tag_block(row, *context.camera, context.clock, context.namespace_uri);
    if (!tags) {
      // A tag value that cannot be written is this photo's failure, never its lens's.
      log_message(Level::error, tags.error());
      note_failure(context, row, tags.error(), false);
      return;
    }
    if (!regular_file_size(*source)) {
      log_message(Level::warn, "文件" + *source + "不存在");
      // With its disk gone the camera was pulled; otherwise the card lacks the photo.
      note_failure(context, row, "文件" + *source + "不存在", disk_gone(disk));
      return;
    }
    exiftool::ExifCopyJob job{row, target, std::move(tags).value(), *source, disk};
    (void)context.jobs.send(std::move(job));
    return;
  }
  auto copied = copy_one_file(*source, target, *context.copied);
  row.copy = copied.ok();
  if (!copied) {
    // A pulled card stops the import; a photo missing from a disk still attached, or one that is
    // there but cannot be read, fails the same way every time while the rest is still copied.
    struct stat info {};
    if (::stat(source->c_str(), &info) != 0 && disk_gone(disk) && !copy_stop_requested()) {
      log_message(Level::error, "文件" + *source + "不存在,SD卡可能已拔出");
      camera_state::camera_state().copy_state.store(true);
      log_message(Level::warn, "拷贝中断，修改拷贝状态标志位为true");
    }
    const PhotoFailure failure =
        classify_failure("复制文件" + *source + ",失败: " + copied.error(), *source, disk, target);
    log_message(Level::error, failure.reason);
    note_failure(context, row, failure.reason, failure.passing);
  }
  (void)context.results.send(std::move(row));
}

// A regular file that a killed copy left under a temporary name goes.
void remove_if_temporary(const fs::directory_entry& entry) {
  std::error_code ignored;
  if (platform::is_copy_temporary(entry.path()) && entry.is_regular_file(ignored)) fs::remove(entry.path(), ignored);
}

}  // namespace

void prepare_photo_copy(const std::string& label, const FlightPath& disk, std::vector<FilterPos> rows,
                        PhotoTaskContext context) {
  const std::string number = flight_number_text(label);
  if (!context.camera) return;
  for (FilterPos& row : rows) {
    if (copy_stop_requested()) break;
    if (row.directory && !create_folder(*row.directory)) return;
    if (row.includes != true) continue;
    if (row.unreadable) {
      // Its POS row did not read: no position of its own to give it, so it is not copied at all.
      log_message(Level::error, "照片行" + row.row_id.value_or("") + "未拷贝: " + *row.unreadable);
      note_failure(context, row, *row.unreadable, false);
      continue;
    }
    auto planned = plan_photo(number, row);
    if (!planned) {
      log_message(Level::error, "照片行" + row.row_id.value_or("") + "未拷贝: " + planned.error());
      note_failure(context, row, planned.error(), false);
      continue;
    }
    if (!context.claims->claim(planned->target)) {
      log_message(Level::error, "照片行" + row.row_id.value_or("") + "未拷贝: 目标文件重复 " + planned->target);
      note_failure(context, row, "目标文件重复: " + planned->target, false);
      continue;
    }
    if (!create_folder(fs::path(planned->target).parent_path().string())) return;
    if (row.copy) {
      struct stat info {};
      if (::stat(planned->target.c_str(), &info) == 0) {
        *context.copied += static_cast<std::uint64_t>(info.st_size);
        (void)context.results.send(row);
        continue;
      }
      log_message(Level::error, "读取照片大小" + planned->target + ",失败: " + codec::io_failure(errno).text() +
                                    "，将重新拷贝");
    } else {
      row.file_name = planned->name;
      // A photo an earlier, killed import wrote without flagging it: ExifTool never replaces a
      // finished photo, so it goes first (the plain copy replaces it on its own).
      if (context.write_pos) {
        std::error_code ignored;
        fs::remove(planned->target, ignored);
      }
    }
    copy_photo(planned->target, std::move(row), disk.disk, context);
  }
}

void copy_raw_photos(const RawPhotoCopy& copy, std::shared_ptr<ByteCounter> copied, ResultSender results) {
  for (const std::string& path : copy.paths) {
    const fs::path name = fs::path(path).filename();
    if (name.empty()) continue;
    const std::string target = read_photos::join_path(copy.dng_folder, name.string());
    if (!copy_stop_requested()) {
      if (const auto size = regular_file_size(target)) {
        *copied += *size;
      } else if (auto done = copy_one_file(path, target, *copied); !done) {
        PhotoFailure failure =
            classify_failure("复制文件" + path + ",失败: " + done.error(), path, disk_of(copy.disks, path), target);
        log_message(Level::error, failure.reason);
        if (copy.failures) {
          copy.failures->record_file(copy.flight_id, {path, std::move(failure.reason), failure.passing});
        }
      }
    }
    (void)results.send(std::nullopt);
  }
}

std::string disk_of(const std::vector<FlightPath>& disks, const std::string& path) {
  std::string best;
  for (const FlightPath& disk : disks) {
    if (disk.camera != 0 && path.starts_with(disk.disk) && disk.disk.size() > best.size()) best = disk.disk;
  }
  return best;
}

void remove_stale_temporaries(const std::string& folder) {
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    remove_if_temporary(*entry);
  }
}

void remove_stale_temporaries_below(const std::string& folder) {
  std::error_code error;
  for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    remove_if_temporary(*entry);
  }
}

}  // namespace norva::handler::copy_file
