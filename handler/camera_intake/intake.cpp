/*
 * Takes a newly plugged camera from its first visible volume to the photo hand-over, in two
 * polling stages. The first looks for the system disk and gives up after a set number of scans.
 * The second repeats until the disks found reach the count the configuration asks for, and ends
 * early when the camera is gone or has no configuration. In between, the camera is marked attached
 * and its information is stored; the second stage depends on both. Each pause also ends the intake
 * when its thread is asked to stop.
 */
#include "handler/camera_intake/intake.h"

#include <sys/stat.h>

#include <optional>
#include <string>

#include "config/codec/codec.h"
#include "handler/camera_disks/disk_name.h"
#include "handler/camera_disks/drive_record.h"
#include "handler/camera_files/camera_system_files.h"
#include "handler/camera_intake/hand_over.h"
#include "handler/camera_intake/stoppable_pause.h"
#include "handler/logger/logger.h"

namespace norva::handler::camera_intake {
namespace {

using logger::Level;
using logger::log_message;

const std::string kDashes(30, '-');

bool path_exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// The mount point of the camera's system disk in this list: a down-view volume holding SYSTEM, or
// a volume whose label holds GPS.
std::optional<std::string> find_system_disk(const std::vector<platform::Volume>& volumes) {
  for (const auto& volume : volumes) {
    if (camera_disks::is_down_view_label(volume.label, true)) {
      log_message(Level::info, "单盘" + kDashes + volume.label);
      // The mount point is joined without a separator, so it has to end in a slash.
      if (path_exists(volume.mount_point + "SYSTEM")) {
        log_message(Level::info, "下视盘有SYSTEM文件夹");
        return volume.mount_point;
      }
      log_message(Level::error, "下视盘没有SYSTEM文件夹");
      // Goes on with the other volumes, since a later GPS volume may still qualify.
      continue;
    }
    log_message(Level::info, "多盘" + kDashes + volume.label);
    if (camera_disks::ascii_upper(volume.label).find("GPS") != std::string::npos) return volume.mount_point;
  }
  return std::nullopt;
}

enum class Pass { complete, incomplete, end };

// One pass of the disk-set wait over a fresh volume list.
Pass check_disk_set(const CameraContext& context, std::vector<Drives>& disks) {
  log_message(Level::info, "读取usb设备信息……");
  // Disks are counted by their labels; their records are read once the set is complete.
  const auto found = camera_disks::find_camera_disks(context.volumes->list());
  log_message(Level::warn, "获取到" + std::to_string(found.size()) + "个移动磁盘");
  auto& state = *context.state;
  // Checked on each pass because the removal worker can clear the state while this one waits.
  if (!state.attached) {
    log_message(Level::error, "相机已断开，停止等待相机磁盘");
    return Pass::end;
  }
  {
    const std::shared_lock lock(state.info_mutex);
    if (!state.info) {
      log_message(Level::error, "没有相机信息，停止等待相机磁盘");
      return Pass::end;
    }
    if (!state.info->camera_config) {
      log_message(Level::error, "未找到相机配置信息： " + describe_norvainfo(*state.info));
      return Pass::end;
    }
    // More disks than required also count as complete.
    if (found.size() < required_disk_count(*state.info->camera_config)) {
      log_message(Level::error, "匹配的移动磁盘与视角盘数量不一致：" + describe_norvainfo(*state.info));
      return Pass::incomplete;
    }
  }
  // Built after the lock is released, so reading the disks holds up nobody who needs the camera
  // information.
  disks = camera_disks::build_drive_records(found);
  return Pass::complete;
}

}  // namespace

std::size_t required_disk_count(const CameraConfig& config) {
  const std::size_t storage = static_cast<std::size_t>(config.storage_type);
  switch (config.camera_type) {
    // With Unite as 0 and Apart as 1, five lenses need 5 * 0 + 1 = 1 disk or 5 * 1 + 1 = 6.
    case CameraMode::Five: return 5 * storage + 1;
    case CameraMode::Three: return 6;
    default: return storage + 1;
  }
}

void handle_drives(const CameraContext& context, const std::stop_token& stop) {
  auto& state = *context.state;
  auto volumes = context.volumes->list();
  std::optional<std::string> system_disk;
  for (int scans = 0;;) {
    system_disk = find_system_disk(volumes);
    if (system_disk) break;
    log_message(Level::warn, "未检测到有效的相机系统盘！");
    volumes = context.volumes->list();
    // With a limit of 5, five lists are searched with four pauses between them.
    if (++scans >= context.timings.scan_limit) {
      log_message(Level::info, "超过200次检测未找到GPS盘或下视盘，结束循环检测");
      return;
    }
    if (!pause(stop, context.timings.scan_pause)) return;
  }

  log_message(Level::info, "检测到GPS或下视盘");
  // Set before the disk wait, whose first pass would otherwise end at once.
  state.attached = true;
  log_message(Level::info, "开始读取相机信息……");
  context.app.events->emit("handleUsb", "true");
  log_message(Level::info, kDashes + *system_disk);

  auto system_info = camera_files::read_camera_system_files(*system_disk);
  log_message(Level::info, "读取相机信息完成！");
  if (system_info.norva_info) {
    {
      const std::unique_lock lock(state.info_mutex);
      // A record already there is kept, and the disk count then follows it rather than the file
      // just read.
      if (!state.info) state.info = *system_info.norva_info;
    }
    log_message(Level::info, "读取norva.info信息完成:" + describe_norvainfo(*system_info.norva_info));
    if (system_info.norva_info->after_sale == std::optional<std::string>("YES")) {
      log_message(Level::warn, "当前相机为备用机，待执行备用机相关程序……");
    } else {
      log_message(Level::info, "当前相机为正常机，无需额外操作");
    }
  }
  context.app.events->emit("handleGPSInfo", codec::to_compact(system_info));
  log_message(Level::warn, "发送GPS盘信息到前端");

  std::vector<Drives> disks;
  while (true) {
    const Pass pass = check_disk_set(context, disks);
    if (pass == Pass::end) return;
    if (pass == Pass::complete) break;
    if (!pause(stop, context.timings.wait_tick)) return;
  }

  log_message(Level::info, "匹配的移动磁盘等于视角盘数量");
  for (const auto& disk : disks) context.app.events->emit("handleDrives", codec::to_compact(disk));
  {
    const std::unique_lock lock(state.info_mutex);
    // Stored before the hand-over, which takes its disks from the state and not from this list.
    if (state.info) state.info->usb_disk = disks;
  }
  // The number of disks found decides here, not the camera type.
  if (disks.size() == 1) {
    read_single_disk_file(context);
  } else {
    read_multi_disk_file(context);
  }
}

}  // namespace norva::handler::camera_intake
