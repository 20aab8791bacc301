/*
 * Brings a firmware image from the service onto the attached camera, one run at a time. The
 * package is downloaded to a temporary folder, checked as a zip, unpacked and searched for its
 * image, which is then copied to the camera's disks before the working files are removed. Each
 * step needs the result of the one before, and the first failure ends the run with a logged text.
 * The camera's state is copied out under its lock, so the slow disk work runs without it.
 */
#include "handler/firmware/get_camera_firmware.h"

#include <zip.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <system_error>
#include <vector>

#include "config/flights/drives.h"
#include "config/structure/camera_config.h"
#include "context/acl/service_base.h"
#include "handler/camera_state/camera_state.h"
#include "handler/file/folder_commands.h"
#include "handler/firmware/download_to_file.h"
#include "handler/firmware/find_bin_file.h"
#include "handler/firmware/firmware_arguments.h"
#include "handler/firmware/request_url.h"
#include "handler/logger/console.h"
#include "handler/logger/logger.h"
#include "handler/zip/unzip_beside.h"

namespace norva::handler::firmware {
namespace {

namespace fs = std::filesystem;
using logger::Level;

// Shared by all calls in the process; true from the moment a call wins it until that call returns.
std::atomic<bool> g_running{false};

Error failure(const std::string& message) { return Error{"asset not found: " + message}; }

Error download_failure(const std::string& reason) {
  const std::string text = "固件下载失败,错误: " + reason;
  logger::log_message(Level::error, text);
  return failure(text);
}

// libzip's own reading of the package, with its consistency check: a truncated or foreign body
// fails here rather than half-way through the unpacking.
Result<void> check_zip(const fs::path& path) {
  // Opened read-only, as the check must leave the package as it is for the unpacking.
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (archive == nullptr) {
    // No archive exists to ask for its error after a failed open, so the text is made from the
    // code; the error object must be released once its text is copied.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = "the package is not a valid zip archive: ";
    text += zip_error_strerror(&error);
    zip_error_fini(&error);
    return Error{text};
  }
  // Closes the archive without writing anything back.
  zip_discard(archive);
  return {};
}

// The configuration row and disks of the attached camera, read under the slot's lock.
struct CameraTarget {
  CameraConfig config;
  std::vector<Drives> disks;
};

// Answers copies, not references: the lock ends with this function, and the slot may change while
// the image is being copied. None unless the configuration and the disk list are both there.
std::optional<CameraTarget> attached_camera() {
  auto& state = camera_state::camera_state();
  const std::shared_lock lock(state.info_mutex);
  if (!state.info || !state.info->camera_config || !state.info->usb_disk) return std::nullopt;
  return CameraTarget{*state.info->camera_config, *state.info->usb_disk};
}

// Copies the image onto each disk it belongs on; answers the drives whose copy failed.
std::vector<std::string> copy_to_camera(const fs::path& image, const CameraTarget& camera) {
  const std::string name = image.filename().string();
  std::vector<std::string> failed;
  for (const auto& disk : camera.disks) {
    fs::path target;
    // For a disk at "/m/a" and an image "fw.bin", Apart gives "/m/a/fw.bin" on disks whose camera
    // value is not 0; other storage types give "/m/a/SYSTEM/fw.bin" on each disk.
    if (camera.config.storage_type == StorageType::Apart) {
      if (disk.camera == 0) continue;  // the position-data disk takes no image
      target = fs::path(disk.drive) / name;
    } else {
      target = fs::path(disk.drive) / "SYSTEM" / name;
    }
    // One failed disk does not stop the others; its drive is noted and the loop goes on.
    if (!file::copy_file_to_path(image.string(), target.string())) failed.push_back(disk.drive);
  }
  return failed;
}

void remove_working_files(const fs::path& folder, const fs::path& zip) {
  (void)file::delete_dir(folder.string());
  (void)file::delete_file(zip.string());
}

Result<void> run(const std::string& url, const std::string& version, const runtime::AppHandle& app) {
  const fs::path temp = app.paths->data_dir / "temp";
  std::error_code error;
  if (!fs::exists(temp, error)) {
    logger::log_message(Level::warn, "固件目录不存在");
    fs::create_directories(temp, error);
  }
  const fs::path zip = temp / (version + ".zip");
  // Has to be the folder the unpacking fills, since it is cleared before and searched after it.
  const fs::path folder = temp / version;
  console::print_console_line("下载固件zip文件路径:" + zip.string());

  auto address = request_url(context::service_base(), url);
  if (!address) return download_failure(address.error());
  if (auto downloaded = download_to_file(*address, zip, app, configured_download_limits()); !downloaded) {
    return download_failure(downloaded.error());
  }
  if (auto checked = check_zip(zip); !checked) return download_failure(checked.error());

  // An older unpacking of the same version must not mix with this one.
  if (auto cleared = file::remove_file_dir(folder.string()); !cleared) {
    logger::log_message(Level::error, "清理固件目录失败:" + cleared.error());
    return failure("清理固件目录失败:" + cleared.error());
  }
  if (auto unpacked = zip::unzip_beside(zip.string(), zip::configured_zip_limits()); !unpacked) {
    const std::string text = "解压文件失败:path:" + zip.string() + ",报错信息" + unpacked.error();
    logger::log_message(Level::error, text);
    return failure(text);
  }

  const auto image = find_bin_file(folder);
  if (!image) {
    logger::log_message(Level::error, "固件bin文件不存在");
    return failure("固件bin文件不存在");
  }

  // Looked up only now, so what counts is the camera attached after the download, not the one at
  // the start.
  const auto camera = attached_camera();
  std::vector<std::string> failed;
  if (camera) failed = copy_to_camera(*image, *camera);
  // After the copy, because the image lies in this folder, and before the results are judged, so
  // that a missing camera or a failed disk leaves no working files either.
  remove_working_files(folder, zip);
  if (!camera) {
    logger::log_message(Level::error, "未连接相机，固件未复制");
    return failure("未连接相机，固件未复制");
  }
  if (!failed.empty()) {
    std::string drives;
    // The separator goes before each drive but the first: "/m/a" and "/m/b" give "/m/a, /m/b".
    for (const auto& drive : failed) drives += (drives.empty() ? "" : ", ") + drive;
    logger::log_message(Level::error, "固件复制失败: " + drives);
    return failure("固件复制失败: " + drives);
  }
  return {};
}

}  // namespace

Result<void> get_camera_firmware(const std::string& url, const std::string& version, const runtime::AppHandle& app) {
  // Checked before the flag is taken, and before the version becomes part of any path.
  if (auto checked = check_firmware_arguments(url, version); !checked) return checked;
  // Sets the flag and reads its old value in one step, so of two calls at once just one sees false
  // and goes on.
  if (g_running.exchange(true)) return Error{"文件下载中"};
  // Made only after the flag is won; a refused call has returned by then and cannot clear the flag
  // of the running one.
  struct Release {
    ~Release() { g_running.store(false); }
  } release;
  return run(url, version, app);
}

}  // namespace norva::handler::firmware
