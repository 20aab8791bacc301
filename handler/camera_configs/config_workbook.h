// Start-up's reading of the camera configuration workbook into CAMERA_CONFIGS.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "config/structure/camera_config.h"
#include "handler/camera_configs/camera_configs.h"

namespace norva::handler::camera_configs {

// The workbook's password: the environment variable NORVA_WORKBOOK_PASSWORD when set, otherwise the
// build setting of that name. Never printed or logged.
std::string workbook_password();

// Reads the workbook; any failure yields the empty list. A failed decryption prints
// "解密xlsx配置文件失败：<error>", a package that is no workbook "读取xlsx配置文件错误：<error>", as
// console lines; a workbook without a readable sheet "config" gives the empty list silently.
std::vector<CameraConfig> read_config_workbook(const std::filesystem::path& path);

// read_config_workbook, then the whole table replaced under its write lock.
void load_camera_configs(const std::filesystem::path& path, CameraConfigTable& table = camera_configs());

}  // namespace norva::handler::camera_configs
