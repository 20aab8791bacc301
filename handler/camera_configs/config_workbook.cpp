/*
 * Carries the camera workbook into the shared table: gets the password, has the file loaded,
 * reports the outcome and replaces the rows in one go.
 */
#include "handler/camera_configs/config_workbook.h"

#include <cstdlib>

#include "config/camera_workbook/camera_workbook.h"
#include "handler/logger/console.h"
#include "handler/logger/logger.h"

#ifndef NORVA_WORKBOOK_PASSWORD
#error "NORVA_WORKBOOK_PASSWORD is a build setting"
#endif

namespace norva::handler::camera_configs {

std::string workbook_password() {
  // Only a null from getenv falls through to the build setting, so a variable set to nothing still
  // counts.
  if (const char* from_environment = std::getenv("NORVA_WORKBOOK_PASSWORD")) return from_environment;
  return NORVA_WORKBOOK_PASSWORD;
}

std::vector<CameraConfig> read_config_workbook(const std::filesystem::path& path) {
  WorkbookLoad load = load_config_workbook(path, workbook_password());
  switch (load.failure) {
    case WorkbookLoad::Failure::decrypt: console::print_console_line("解密xlsx配置文件失败：" + load.error); break;
    case WorkbookLoad::Failure::open: console::print_console_line("读取xlsx配置文件错误：" + load.error); break;
    case WorkbookLoad::Failure::none: break;
  }
  for (const std::string& label : load.unknown_labels) {
    logger::log_message(logger::Level::warn, "配置表中的未知相机型号：" + label + "，按NORVAT587PRO处理");
  }
  // A member of a local is not moved implicitly; without std::move the rows would be copied.
  return std::move(load.rows);
}

void load_camera_configs(const std::filesystem::path& path, CameraConfigTable& table) {
  // The file is read before replace takes the lock, so readers do not wait for it. A failed load
  // passes an empty list and clears earlier rows.
  table.replace(read_config_workbook(path));
}

}  // namespace norva::handler::camera_configs
