// The camera XML records as XML documents: reading a file's text into a record, writing a record
// as the indented element text that follows a document's declaration.
#pragma once

#include <string>
#include <string_view>

#include "config/result.h"
#include "config/xml_type/camera_model_db.h"
#include "config/xml_type/equipment_info.h"
#include "config/xml_type/optical_properties.h"

namespace norva::xml {

// The first element of the document read as the record, whatever its name. Failure texts:
// "missing field `Id`", "duplicate field `Name`", the number and boolean texts of xml_scalar.h,
// or the parser's description of malformed XML.
Result<OpticalProperties> read_optical_properties(std::string_view text);
Result<EquipmentInfo> read_equipment_info(std::string_view text);
Result<UserInformation> read_user_information(std::string_view text);

// "\n<OpticalProperties version=...>" ... "</OpticalProperties>", four spaces a level. Fails when a
// text holds a character XML 1.0 cannot carry.
Result<std::string> optical_properties_xml(const OpticalProperties& record);
Result<std::string> camera_model_db_xml(const CameraModelDB& record);

}  // namespace norva::xml
