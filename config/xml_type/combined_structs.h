// Exactly one camera XML record, and the XML type by which a file's record kind is chosen.
#pragma once

#include <cstdint>
#include <variant>

#include "config/codec/codec.h"
#include "config/result.h"
#include "config/xml_type/camera_model_db.h"
#include "config/xml_type/equipment_info.h"
#include "config/xml_type/optical_properties.h"

namespace norva {

using CombinedStructs = std::variant<OpticalProperties, EquipmentInfo, UserInformation, CameraModelDB>;

// 0 optical description, 1 equipment information, 2 user information.
enum class XmlType : std::uint32_t { Optical = 0, Equipment = 1, User = 2 };

// Fails with "Invalid number for conversion" for any other number.
Result<XmlType> xml_type_from_number(std::uint32_t number);

// The JSON value read as OpticalProperties, CameraModelDB, EquipmentInfo or UserInformation, the
// first kind that reads; otherwise "data did not match any variant of untagged enum CombinedStructs".
// (CameraModelDB is tried before EquipmentInfo, which takes any object, so that a database sent as
// an object reaches the writer.)
Result<CombinedStructs> decode_combined_structs(const codec::Json& value);

}  // namespace norva

// As a command argument and in JSON: the held record's own form, no tag.
template <>
struct norva::codec::Codec<norva::CombinedStructs> {
  static std::string_view expected() { return "untagged enum CombinedStructs"; }
  static bool read_value(const Json& v, norva::CombinedStructs& out, Failure& f);
  static bool read_text(TextReader& in, norva::CombinedStructs& out);
  static void write(Writer& w, const norva::CombinedStructs& v);
};
