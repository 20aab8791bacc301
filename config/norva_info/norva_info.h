// What an attached camera says about itself: its identity lines, the configuration row of its
// model, its lens descriptions and disks (Norvainfo), and the whole payload sent to the front end
// when a camera is found (CameraSystemInfo). Both are written as compact JSON, never read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/codec/record.h"
#include "config/flights/drives.h"
#include "config/structure/camera_config.h"
#include "config/xml_type/equipment_info.h"
#include "config/xml_type/optical_properties.h"

namespace norva {

struct Norvainfo {
  std::optional<std::string> firmware;
  std::optional<std::string> version;
  std::optional<std::string> sn;
  std::string model;
  std::optional<std::string> drone;
  std::optional<std::string> after_sale;
  std::optional<std::string> focal;
  std::optional<std::string> language;
  std::optional<std::string> bm;
  std::optional<std::string> shutter;
  std::optional<std::uint32_t> life_cycle;
  std::optional<CameraConfig> camera_config;
  std::vector<OpticalProperties> opts;
  std::optional<std::vector<Drives>> usb_disk;
};

struct CameraSystemInfo {
  std::optional<UserInformation> user_info;
  std::optional<Norvainfo> norva_info;
  std::optional<EquipmentInfo> firmware_info;
  std::vector<Drives> drives;
  std::vector<OpticalProperties> opts;
  bool downloadopt = false;
};

// An independent copy: texts, configuration row, lens descriptions and disks are copied.
Norvainfo clone_norvainfo(const Norvainfo& info);

// The record for log lines: "Norvainfo " followed by its JSON object.
std::string describe_norvainfo(const Norvainfo& info);

}  // namespace norva

template <>
struct norva::codec::Codec<norva::Norvainfo> : norva::codec::RecordCodec<norva::Norvainfo> {};
extern template struct norva::codec::RecordCodec<norva::Norvainfo>;
template <>
struct norva::codec::Codec<norva::CameraSystemInfo> : norva::codec::RecordCodec<norva::CameraSystemInfo> {};
extern template struct norva::codec::RecordCodec<norva::CameraSystemInfo>;
