/*
 * Answers questions about disks and lens files, and detaches the camera. Work on the attached
 * camera starts from a copy taken under the shared lock, so ejecting and file reading run with
 * that lock released. Failed ejections and failed lens reads are logged and do not fail the
 * command; read_opts then falls back on the camera's configuration, while read_opts_by_path has no
 * camera to fall back on.
 */
#include "handler/camera_data/camera_disk_commands.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <shared_mutex>

#include "config/codec/writer.h"
#include "handler/camera_files/camera_options.h"
#include "handler/camera_state/camera_state.h"
#include "handler/logger/logger.h"

namespace norva::handler::camera_data {
namespace {

using logger::Level;

std::optional<Norvainfo> attached_camera() {
  auto& state = camera_state::camera_state();
  const std::shared_lock lock(state.info_mutex);
  if (!state.info) return std::nullopt;
  return clone_norvainfo(*state.info);
}

// A text in quotes with backslashes and quotes escaped, as the log lines show drive texts.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

DriveInfo get_drive_info(const std::string& path, platform::VolumeSource& volumes) {
  std::error_code error;
  if (!path.empty() && std::filesystem::is_directory(path, error)) {
    const auto space = platform::volume_space(path);
    // Shifting by 30 divides by 2^30 and drops the fraction, so 64000000000 bytes give 59.
    return DriveInfo{static_cast<std::uint32_t>(space.total_bytes >> 30),
                     static_cast<std::uint32_t>(space.available_bytes >> 30)};
  }
  for (const auto& volume : volumes.list()) {
    // The path is sought inside the mount point, not the other way round: "ab/" finds
    // "/media/ab/", a file below a mount finds nothing, and an empty path takes the first volume.
    if (volume.mount_point.find(path) == std::string::npos) continue;
    return DriveInfo{static_cast<std::uint32_t>(volume.total_bytes >> 30),
                     static_cast<std::uint32_t>(volume.available_bytes >> 30)};
  }
  return {};
}

bool remove_usb_device(const runtime::AppHandle& app) {
  const auto camera = attached_camera();
  if (camera && camera->usb_disk && app.volumes) {
    // Listed once before the first ejection, so the ids of later disks do not depend on what
    // earlier ejections removed from the list.
    const auto listed = app.volumes->list();
    for (const auto& disk : *camera->usb_disk) {
      std::string id = platform::drive_id(listed, disk.drive);
      // A drive with no id in the list is ejected by its own text.
      if (id.empty()) id = disk.drive;
      if (auto ejected = app.volumes->eject(id); !ejected) {
        logger::log_message(Level::error, "移除usb设备失败:drive:" + quoted(disk.drive) + ",报错信息" + ejected.error());
      }
    }
  }
  camera_state::clear_usb_state(app, camera_state::camera_state());
  return true;
}

void read_opts(const std::string& path, runtime::Responder responder) {
  const auto camera = attached_camera();
  if (!camera) {
    responder.fail("null");
    return;
  }
  // A camera without a configuration counts as not unite, so its files are sought in cameraInfo.
  const bool unite = camera->camera_config && camera->camera_config->storage_type == StorageType::Unite;
  const std::filesystem::path folder = std::filesystem::path(path) / (unite ? "app" : "cameraInfo");
  auto found = camera_files::find_opt_files(folder);
  std::vector<OpticalProperties> lenses;
  if (!found) {
    logger::log_message(Level::error, "读取相机opt文件失败,报错信息：" + found.error());
  } else {
    lenses = std::move(found).value();
  }
  // lenses is empty both after a failed read and when the folder held no lens files, so one test
  // covers the two cases.
  if (lenses.empty()) lenses = camera_files::read_camera_opts(*camera);
  responder.succeed(codec::to_compact(lenses));
}

std::vector<OpticalProperties> read_opts_by_path(const std::string& path) {
  auto found = camera_files::find_opt_files(path);
  if (!found) {
    logger::log_message(Level::error, "读取opt文件失败,文件路径" + path + ",报错信息：" + found.error());
    return {};
  }
  return std::move(found).value();
}

}  // namespace norva::handler::camera_data
