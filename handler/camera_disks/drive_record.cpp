/*
 * Builds the records of camera disks from the volume list and from what the mounted folders hold.
 * find_camera_disks picks volumes by label without reading them; build_drive_record then lists the
 * root and, when present, DCIM, and fills in the sizes and the view index. The other builders all
 * end in that function and differ in where the sizes come from: the volume passed in, or a fresh
 * volume list. A read error leaves fields empty and does not stop the record.
 */
#include "handler/camera_disks/drive_record.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "handler/camera_disks/disk_name.h"
#include "handler/camera_disks/flight_folders.h"
#include "handler/logger/logger.h"

namespace norva::handler::camera_disks {
namespace {

using logger::Level;
using logger::log_message;

struct Listing {
  // Tells a folder that could not be opened from an empty one, as the lists are empty in both
  // cases.
  bool opened = false;
  std::vector<std::string> folders;
  std::vector<std::string> files;
};

// The entries of a folder in listing order, split into folders and the rest; links are skipped.
Listing list_folder(const std::string& path) {
  Listing listing;
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return listing;
  listing.opened = true;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    // Looked up relative to the open folder and without following links, so that a link shows as a
    // link and is dropped below. An entry that fails is logged and the rest are still listed.
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      log_message(Level::error, std::string("读取磁盘信息失败，报错信息：") + std::strerror(errno));
      continue;
    }
    if (S_ISLNK(info.st_mode)) continue;
    (S_ISDIR(info.st_mode) ? listing.folders : listing.files).emplace_back(name);
  }
  ::closedir(dir);
  return listing;
}

}  // namespace

std::uint32_t kib_saturated(std::uint64_t bytes) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  // Clamped before narrowing: 4 TiB is 2^32 KiB, which a plain cast would turn into 0.
  const std::uint64_t kib = bytes / 1024;
  return static_cast<std::uint32_t>(kib > kMax ? kMax : kib);
}

platform::VolumeSpace get_drive_space(platform::VolumeSource& volumes, std::string_view text) {
  for (const auto& volume : volumes.list()) {
    // This is a substring test, so the closing "/" of a drive matters: "/m/GPS/" is not found in
    // "/m/GPS2/", but "/m/GPS" would be.
    if (volume.mount_point.find(text) != std::string::npos) return {volume.total_bytes, volume.available_bytes};
  }
  return {};
}

Drives build_drive_record(const std::string& drive, std::string_view label, platform::VolumeSpace space) {
  Drives record;
  auto root = list_folder(drive);
  record.folders = std::move(root.folders);
  record.files = std::move(root.files);
  for (const auto& folder : record.folders) {
    // flight_folders is set only once a folder named exactly "DCIM" is found: without it the field
    // stays unset, while a DCIM with no flight folders gives an empty list.
    if (folder != "DCIM") continue;
    const auto dcim = list_folder(drive + "DCIM");
    if (!dcim.opened) log_message(Level::error, "磁盘路径错误");
    std::vector<std::string> flights;
    for (const auto& name : dcim.folders) {
      if (is_flight_folder_name(name, true)) flights.push_back(name);
    }
    sort_flight_folders(flights);
    record.flight_folders = std::move(flights);
    break;
  }
  record.total = kib_saturated(space.total_bytes);
  record.free = kib_saturated(space.available_bytes);
  record.camera = view_index(label);
  record.drive = drive;
  record.name = std::string(label);
  return record;
}

Drives build_drive_record(platform::VolumeSource& volumes, const std::string& drive, std::string_view label) {
  return build_drive_record(drive, label, get_drive_space(volumes, drive));
}

std::vector<CameraDisk> find_camera_disks(const std::vector<platform::Volume>& listed) {
  std::vector<CameraDisk> disks;
  for (const auto& volume : listed) {
    if (auto label = check_disk_name(volume.label)) disks.push_back({volume, std::move(*label)});
  }
  return disks;
}

std::optional<Drives> to_camera_disk(const platform::Volume& volume) {
  const auto label = check_disk_name(volume.label);
  if (!label) return std::nullopt;
  return build_drive_record(volume.mount_point, *label, {volume.total_bytes, volume.available_bytes});
}

std::vector<Drives> build_drive_records(const std::vector<CameraDisk>& disks) {
  std::vector<Drives> records;
  records.reserve(disks.size());
  for (const auto& disk : disks) {
    records.push_back(build_drive_record(disk.volume.mount_point, disk.label,
                                         {disk.volume.total_bytes, disk.volume.available_bytes}));
  }
  return records;
}

std::vector<Drives> collect_camera_disks(const std::vector<platform::Volume>& listed) {
  // All labels are settled before the first disk is read.
  return build_drive_records(find_camera_disks(listed));
}

}  // namespace norva::handler::camera_disks
