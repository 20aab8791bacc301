/*
 * Reads the file through the shared camera XML reader and moves the optical description out of the
 * variant it returns. The path goes into the log line alone; the caller gets the reader's error
 * text unchanged.
 */
#include "handler/camera_xml/read_opt_xml.h"

#include "config/xml_type/read_camera_xml.h"
#include "handler/logger/logger.h"

namespace norva::handler::camera_xml {

using logger::Level;
using logger::log_message;

Result<OpticalProperties> read_opt_xml(const std::string& path) {
  auto read = read_camera_xml(path, XmlType::Optical);
  if (!read) {
    log_message(Level::error, "读取相机畸变信息失败:path:" + path + ",报错信息" + read.error());
    return make_error(read.error());
  }
  if (auto* optical = std::get_if<OpticalProperties>(&*read)) return std::move(*optical);
  constexpr std::string_view kWrongKind = "解析相机畸变信息xml类型错误";
  log_message(Level::error, kWrongKind);
  return make_error(std::string(kWrongKind));
}

}  // namespace norva::handler::camera_xml
