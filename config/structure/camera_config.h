// One camera model's configuration row: sensor and lens geometry, lens arrangement, the way its
// flights lie on the disks and the switches that turn features on for the model.
//
// JSON: an object with the 19 keys below in declared order (or an array of the 19 values);
// `cx` and `cy` may be null or missing. The generic codec gives every form: read_value /
// read_text (object or array), std::optional<CameraConfig> (null is no record), to_compact,
// to_indented, and std::vector<CameraConfig> for the table as one array.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "config/camera_model/camera_model.h"
#include "config/camera_model/camera_model_codec.h"
#include "config/codec/codes.h"
#include "config/codec/record.h"
#include "config/flights/flight_codes.h"

namespace norva {

// How the camera's disks are organised: one system folder on every disk, or the lens disks apart
// from the position-data disk.
enum class StorageType : std::uint8_t { Unite = 0, Apart = 1 };

// How the camera lays a flight out on its disks (and so how a camera flight is removed).
enum class FlightRule : std::uint8_t { Sony = 1, Temporary = 2, Isolate = 3 };

struct CameraConfig {
  std::string label;
  CameraModel model = CameraModel::NORVAT587PRO;
  StorageType storage_type = StorageType::Unite;
  CameraMode camera_type = CameraMode::Five;
  double sensor_width = 0.0;
  double sensor_height = 0.0;
  std::uint32_t pixel_width = 0;
  std::uint32_t pixel_height = 0;
  double pixel_size = 0.0;
  double focal_length = 0.0;
  double side_focal_length = 0.0;
  std::uint32_t life_cycle = 0;
  double focal_length35mm = 0.0;
  bool in_wayline = true;
  FlightRule rule = FlightRule::Sony;
  bool write_pos = true;
  bool in_calculator = true;
  std::optional<double> cx;
  std::optional<double> cy;

  bool operator==(const CameraConfig&) const = default;
};

}  // namespace norva

template <>
struct norva::codec::IntCodeInfo<norva::StorageType> {
  static constexpr std::array<std::uint8_t, 2> values{0, 1};
};
template <>
struct norva::codec::IntCodeInfo<norva::FlightRule> {
  static constexpr std::array<std::uint8_t, 3> values{1, 2, 3};
};

template <>
struct norva::codec::Codec<norva::CameraConfig> : norva::codec::RecordCodec<norva::CameraConfig> {};
// Defined with the field list in camera_config_codec.cpp.
extern template struct norva::codec::RecordCodec<norva::CameraConfig>;
