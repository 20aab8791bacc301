/*
 * Picks what the photo reading gets from the camera's recorded disk list. A multi-disk camera
 * gives the numbered files of its GPS disk, highest number first; a single-disk camera gives the
 * product folders below DCIM on its down-view disk. Both paths return without a hand-over when the
 * list or the wanted disk is missing, so the intake has to store the list first.
 */
#include "handler/camera_intake/hand_over.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <functional>

#include "handler/camera_disks/disk_name.h"
#include "handler/disk_photos/disk_photos.h"
#include "handler/logger/debug_text.h"
#include "handler/logger/logger.h"
#include "handler/read_photos/camera_photo_listing.h"

namespace norva::handler::camera_intake {
namespace {

using logger::Level;
using logger::log_message;

// An unsigned 32-bit decimal: digits, optionally after one "+".
std::optional<std::uint32_t> read_u32(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The characters are checked already, so what fails here is a value too large for 32 bits, such
  // as 4294967296.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The name up to its last dot; the whole name without a dot or with only a leading one.
std::string_view file_stem(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

// Copied so that the lock is not held through the photo reading; nothing comes back both without a
// camera and before its disks are recorded.
std::optional<std::vector<Drives>> camera_disk_list(const CameraContext& context) {
  const std::shared_lock lock(context.state->info_mutex);
  if (!context.state->info) return std::nullopt;
  return context.state->info->usb_disk;
}

}  // namespace

std::optional<std::uint32_t> flight_number(std::string_view file_name) {
  // The stem must be a number too: 3.txt.txt has the stem 3.txt and is refused. So is 12.TXT, as
  // the search is case-sensitive.
  if (file_name.find(".txt") == std::string_view::npos || !read_u32(file_stem(file_name))) return std::nullopt;
  std::string without(file_name);
  for (std::size_t at; (at = without.find(".txt")) != std::string::npos;) without.erase(at, 4);
  return read_u32(without).value_or(0);
}

std::vector<std::string> flight_file_list(const std::string& drive, const std::vector<std::string>& root_files) {
  std::vector<std::uint32_t> numbers;
  for (const auto& name : root_files) {
    if (const auto number = flight_number(name)) numbers.push_back(*number);
  }
  // Sorted as numbers: 12 goes before 7, while a descending text order would put 7 first.
  std::sort(numbers.begin(), numbers.end(), std::greater<>());
  std::vector<std::string> files;
  files.reserve(numbers.size());
  for (const auto number : numbers) files.push_back(drive + std::to_string(number) + ".txt");
  return files;
}

void read_multi_disk_file(const CameraContext& context) {
  log_message(Level::info, "read_multi_disk_file：多磁盘pos和照片开始匹配");
  const auto disks = camera_disk_list(context);
  if (!disks) return;
  // The first disk with GPS in its name, in capitals, counts; if it has no flight files, an empty
  // list is still handed over.
  const auto gps = std::find_if(disks->begin(), disks->end(),
                                [](const Drives& d) { return d.name.find("GPS") != std::string::npos; });
  if (gps == disks->end()) return;
  auto files = flight_file_list(gps->drive, gps->files);
  log_message(Level::info, "架次文件列表：" + logger::debug_quoted_list(files));
  disk_photos::read_disk_photos(context.app, std::move(files));
  log_message(Level::warn, "read_multi_disk_file：pos和照片匹配结束！");
}

void read_single_disk_file(const CameraContext& context) {
  log_message(Level::info, "read_single_disk_file：单磁盘pos和照片开始匹配");
  const auto disks = camera_disk_list(context);
  if (!disks) return;
  const auto down = std::find_if(disks->begin(), disks->end(),
                                 [](const Drives& d) { return camera_disks::is_down_view_label(d.name, false); });
  if (down == disks->end()) return;
  std::vector<std::string> folders;
  const std::string dcim = down->drive + "DCIM";
  struct stat info {};
  // Without a DCIM entry the folder list stays empty and is still handed over; lstat looks at the
  // entry itself and does not follow a link.
  if (::lstat(dcim.c_str(), &info) == 0) {
    // A listing that could not be opened or broke off would hand over only some of the flights.
    const read_photos::FolderListing listing = read_photos::list_folder(dcim, false);
    if (listing.error != 0) {
      log_message(Level::error, std::string("读取单磁盘相机架次文件失败：") + std::strerror(listing.error));
      return;
    }
    for (const read_photos::FolderEntry& entry : listing.entries) {
      // Both the prefix and the kind must fit: a folder NORVA01 is taken, a folder 100NORVA or a
      // plain file NORVA01 is not.
      if (entry.name.starts_with("NORVA") && entry.kind == read_photos::EntryKind::kFolder) {
        folders.push_back(dcim + "/" + entry.name);
      }
    }
  }
  disk_photos::get_single_disk_camera_photos(context.app, std::move(folders));
  log_message(Level::warn, "read_single_disk_file：pos和照片匹配结束！");
}

}  // namespace norva::handler::camera_intake
