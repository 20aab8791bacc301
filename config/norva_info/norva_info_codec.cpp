/*
 * Spells out the JSON shape of both camera records and builds the log text. Each RecordInfo pairs
 * members with keys, and the explicit instantiation after it emits the RecordCodec code that the
 * header declares extern, so the specialisation has to stand first. describe_norvainfo starts from
 * that same JSON and rewrites two values in it.
 */
#include "config/codec/record_definition.h"
#include "config/norva_info/norva_info.h"

#include <nlohmann/json.hpp>

template <>
struct norva::codec::RecordInfo<norva::Norvainfo> {
  using R = norva::Norvainfo;
  static constexpr std::string_view name = "Norvainfo";
  // The order here is the order of the keys in the written JSON, which the tests compare as text.
  static constexpr auto fields = std::tuple{
      field<&R::firmware>("firmware"),       field<&R::version>("version"),
      field<&R::sn>("sn"),                   field<&R::model>("model"),
      field<&R::drone>("drone"),             field<&R::after_sale>("after_sale"),
      field<&R::focal>("focal"),             field<&R::language>("language"),
      field<&R::bm>("bm"),                   field<&R::shutter>("shutter"),
      field<&R::life_cycle>("life_cycle"),   field<&R::camera_config>("camera_config"),
      field<&R::opts>("opts"),               field<&R::usb_disk>("usb_disk"),
  };
};
template struct norva::codec::RecordCodec<norva::Norvainfo>;

template <>
struct norva::codec::RecordInfo<norva::CameraSystemInfo> {
  using R = norva::CameraSystemInfo;
  static constexpr std::string_view name = "CameraSystemInfo";
  static constexpr auto fields = std::tuple{
      field<&R::user_info>("user_info"), field<&R::norva_info>("norva_info"),
      field<&R::firmware_info>("firmware_info"), field<&R::drives>("drives"),
      field<&R::opts>("opts"), field<&R::downloadopt>("downloadopt"),
  };
};
template struct norva::codec::RecordCodec<norva::CameraSystemInfo>;

namespace norva {

// The copy constructor does all the work, because the fields are held by value in strings,
// optionals and vectors.
Norvainfo clone_norvainfo(const Norvainfo& info) { return info; }

// Parsing into ordered_json keeps the keys in written order, where plain nlohmann::json would sort
// them by name. Assigning to an existing key replaces its value in place, so storage code 0
// becomes "Unite" without moving.
std::string describe_norvainfo(const Norvainfo& info) {
  // The record's JSON, with the configuration row's codes told by name for a reader of the log.
  auto described = nlohmann::ordered_json::parse(codec::to_compact(info));
  // An unset row is JSON null and must stay so: indexing null by key would turn it into an object.
  if (info.camera_config) {
    auto& row = described["camera_config"];
    row["storageType"] = info.camera_config->storage_type == StorageType::Unite ? "Unite" : "Apart";
    // There is no default branch, so a value outside these three keeps its numeric code.
    switch (info.camera_config->camera_type) {
      case CameraMode::One: row["cameraType"] = "One"; break;
      case CameraMode::Three: row["cameraType"] = "Three"; break;
      case CameraMode::Five: row["cameraType"] = "Five"; break;
    }
  }
  return "Norvainfo " + described.dump();
}

}  // namespace norva
