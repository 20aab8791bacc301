/*
 * Turns one disk and one POS file into the flight's place on that disk. Camera 0 needs only the
 * POS file's size; for cameras 1 to 5 the entry of `groups` picks a flight folder under DCIM,
 * which is then scanned. An empty result means that this disk adds no place for the flight.
 */
#include "handler/read_photos/folder_flight_path.h"

#include <sys/stat.h>

#include <cerrno>

#include "config/csv/csv_record.h"
#include "handler/logger/logger.h"

namespace norva::handler::read_photos {

using logger::Level;
using logger::log_message;

std::optional<std::uint64_t> pos_file_size(const std::string& pos_path) {
  struct stat info;
  if (::stat(pos_path.c_str(), &info) != 0) {
    log_message(Level::error, "无法读取pos文件大小,pos路径:" + pos_path + ",报错信息:" + csv::open_failure(errno).message);
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(info.st_size);
}

std::optional<FlightPath> flight_path_for_disk(const std::string& pos_path, const Drives& disk,
                                               const std::array<std::uint32_t, 5>& groups,
                                               std::map<std::string, PhotoLists>* listed) {
  if (disk.camera == 0) {
    const auto size = pos_file_size(pos_path);
    if (!size) return std::nullopt;
    return FlightPath{0, pos_path, 0, *size, pos_path};
  }
  if (disk.camera > 5) return std::nullopt;
  const std::string dcim = join_path(disk.drive, "DCIM");
  if (!disk.flight_folders) return FlightPath{disk.camera, dcim, 0, 0, dcim};
  // Camera 2 reads groups[1]; a value of 2 there means the second flight folder, index 1.
  const std::uint32_t k = groups[disk.camera - 1];
  if (k == 0) return std::nullopt;
  if (k > disk.flight_folders->size()) {
    std::string list = "[";
    for (std::size_t i = 0; i < groups.size(); ++i) list += (i ? ", " : "") + std::to_string(groups[i]);
    log_message(Level::error, "pos文件--" + pos_path + "没有对应的架次数据,groups---" + list + "]");
    return std::nullopt;
  }
  const std::string path = join_path(dcim, (*disk.flight_folders)[k - 1]);
  FolderScan scan = scan_camera_folder(path);
  // Only the lists are moved out, so the count, size and failure of the scan can still be read
  // below. A failed scan leaves its partial lists here too.
  if (listed != nullptr) (*listed)[path] = std::move(scan.lists);
  std::uint32_t count = scan.jpg_count;
  if (scan.failure) {
    log_message(Level::error, "获取目标文件夹内容失败，报错信息：" + *scan.failure);
    // The scan has already set its size to 0, so a failed folder is still returned, with both
    // numbers 0.
    count = 0;
  }
  return FlightPath{disk.camera, dcim, count, scan.size, path};
}

}  // namespace norva::handler::read_photos
