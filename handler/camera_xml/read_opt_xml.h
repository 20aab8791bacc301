// read_opt_xml: the lens description of an XML file the user chose.
#pragma once

#include <string>

#include "config/result.h"
#include "config/xml_type/optical_properties.h"

namespace norva::handler::camera_xml {

// Reads `path` as an optical description. A failure E is logged (level 1) as
// "读取相机畸变信息失败:path:<path>,报错信息E" and answered as E; a record of another kind as
// "解析相机畸变信息xml类型错误".
Result<OpticalProperties> read_opt_xml(const std::string& path);

}  // namespace norva::handler::camera_xml
