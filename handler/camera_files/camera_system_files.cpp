/*
 * Collects a camera's self-description in a fixed order: user record, information text, firmware
 * record, then lenses. A failed step is logged and the next one still runs, except that the lens
 * step needs the information record, which decides the option folder and the model for
 * substitutes.
 */
#include "handler/camera_files/camera_system_files.h"

#include "config/xml_type/read_camera_xml.h"
#include "handler/camera_files/camera_file_read.h"
#include "handler/camera_files/camera_options.h"
#include "handler/camera_files/norva_info_text.h"
#include "handler/logger/logger.h"

namespace norva::handler::camera_files {
namespace {

using logger::Level;
using logger::log_message;

// The record of a camera XML file of the given kind, or the failure's text ("kind_error" for a
// record of another kind).
template <class Record>
Result<Record> read_xml_record(const std::string& path, XmlType type, const char* kind_error) {
  auto bytes = read_camera_file(path);
  if (!bytes) return make_error("读取xml文件失败: " + bytes.error());
  auto record = read_camera_xml_text(*bytes, type);
  if (!record) return make_error(record.error());
  // A well-formed file can still hold another kind of record; get_if then gives null and the
  // caller's text becomes the error.
  if (auto* wanted = std::get_if<Record>(&*record)) return std::move(*wanted);
  return make_error(kind_error);
}

}  // namespace

CameraSystemInfo read_camera_system_files(const std::string& disk) {
  CameraSystemInfo result;

  log_message(Level::info, "开始读取 User.info 文件……");
  auto user = read_xml_record<UserInformation>(disk + "SYSTEM/User.info", XmlType::User, "xml文件类型错误");
  if (user) {
    result.user_info = std::move(user).value();
  } else {
    log_message(Level::error, "读取 User.info 文件失败：" + user.error());
    // Unlike firmware_info, which stays null on failure, the user record is replaced by one with
    // default fields.
    result.user_info = UserInformation{};
  }
  log_message(Level::info, "解析 User.info 文件完成!");

  result.norva_info = read_norva_info(disk + "SYSTEM/norva.info");

  auto firmware = read_xml_record<EquipmentInfo>(disk + "SYSTEM/norva.xml", XmlType::Equipment, "读取相机固件xml文件失败");
  if (firmware) {
    result.firmware_info = std::move(firmware).value();
  } else {
    log_message(Level::error, "读取norva.xml失败, 错误信息：" + firmware.error());
  }
  log_message(Level::info, "解析norva.xml完成");

  // Without this record the lenses stay empty and downloadopt stays false.
  if (!result.norva_info) return result;
  const Norvainfo info = clone_norvainfo(*result.norva_info);
  // A model without a configuration row counts as not Unite and reads "cameraInfo".
  const bool unite = info.camera_config && info.camera_config->storage_type == StorageType::Unite;
  auto read = find_opt_files(disk + (unite ? "app" : "cameraInfo"));
  std::vector<OpticalProperties> opts;
  if (!read) {
    // One bad option file is enough to get here, and the good ones are then dropped too.
    log_message(Level::error, "读取相机opt文件失败,报错信息：" + read.error());
    opts = read_camera_opts(info);
    result.downloadopt = true;
  } else if (read->empty()) {
    opts = read_camera_opts(info);
    // The flag is set even when an unknown model yields no substitutes.
    result.downloadopt = true;
  } else {
    opts = std::move(read).value();
  }
  // Copy first, move second; the other order would copy a moved-from vector.
  result.norva_info->opts = opts;
  result.opts = std::move(opts);
  log_message(Level::info, "解析 opt 文件完成！");
  return result;
}

}  // namespace norva::handler::camera_files
