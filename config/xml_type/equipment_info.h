// What the camera says about its equipment (norva.xml) and about its owner (User.info).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config/xml_type/optical_properties.h"

namespace norva {

// The mode members are doubles too, so a fractional value is held rather than cut.
struct CameraParameter {
  double shutter = 0, awb = 0, color_mode = 0, iso = 0, exposure = 0, trigger_mode = 0, holder_angle = 0,
         auto_time = 0, auto_distance = 0;
  bool operator==(const CameraParameter&) const = default;
};

// One firmware version text per lens letter.
struct CameraVersion {
  // Unset and empty are different when read: a missing element leaves the member unset, while an
  // empty one gives an empty string. As child elements both are written as an empty element, so an
  // unset text reads back as empty.
  std::optional<std::string> q, y, x, h, z;
  bool operator==(const CameraVersion&) const = default;
};

struct SystemVersion {
  std::optional<std::string> sys;
  bool operator==(const SystemVersion&) const = default;
};

struct GimbalVersion {
  std::string pitch;
  std::string yaw;
  bool operator==(const GimbalVersion&) const = default;
};

struct RenewalLife {
  std::string time;
  bool operator==(const RenewalLife&) const = default;
};

// Each group is optional on its own, so a file that lacks one still keeps the others.
struct EquipmentInfo {
  std::optional<CameraParameter> camera_parameter;
  std::optional<CameraVersion> camera_version;
  std::optional<SystemVersion> system_version;
  std::optional<GimbalVersion> gimbal_version;
  std::optional<RenewalLife> renewal_life;
  bool operator==(const EquipmentInfo&) const = default;
};

// `phone` and `activation_time` stay text: their form is not checked and leading zeros survive.
// `insurance` is the one number, and text that does not parse as a u32 fails the whole record.
struct UserInformation {
  std::string sn;
  std::string model;
  std::string company;
  std::string user;
  std::string phone;
  std::string activation_time;
  std::uint32_t insurance = 0;
  bool operator==(const UserInformation&) const = default;
};

}  // namespace norva

// Groups and the records that hold them each need a codec, because a record is read and written
// through the codecs of its members.
NORVA_XML_RECORD_CODEC(CameraParameter)
NORVA_XML_RECORD_CODEC(CameraVersion)
NORVA_XML_RECORD_CODEC(SystemVersion)
NORVA_XML_RECORD_CODEC(GimbalVersion)
NORVA_XML_RECORD_CODEC(RenewalLife)
NORVA_XML_RECORD_CODEC(EquipmentInfo)
NORVA_XML_RECORD_CODEC(UserInformation)
