// A planned drone route: its area, computed lines, camera and drone, kind and planning parameters.
// Stored as `userData/waylines/<createTime>.json` (indented).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/camera_model/camera_model_codec.h"
#include "config/codec/codes.h"
#include "config/codec/record.h"
#include "config/structure/camera_config.h"
#include "config/wayline/wayline_config.h"

namespace norva {

// The kind of file named by a route's kmlPath or modelPath.
enum class ModelType : std::uint8_t { Kml = 0, Kmz = 1, Tiff = 2, Json = 3 };

// The kind of route.
enum class MissionType : std::uint8_t {
  Mapping = 0,
  Posing = 1,
  Surface = 2,
  Surround = 3,
  Vertical = 4,
  AccurateSurface = 5
};

// One ring of a surround route.
struct CircleLine {
  std::vector<double> center;
  std::vector<std::vector<double>> circle;

  bool operator==(const CircleLine&) const = default;
};

struct WayLineMission {
  std::uint64_t id = 0;
  std::string path;
  std::optional<bool> isActive;
  std::optional<bool> undershot;
  std::string name;
  std::uint64_t createTime = 0;
  std::optional<CameraModel> cameraModel;
  std::optional<CameraConfig> cameraInfo;
  std::optional<std::uint32_t> aircraft;
  std::optional<std::vector<double>> polygon;
  std::optional<std::vector<std::vector<double>>> flightLine;
  std::optional<std::vector<std::vector<double>>> wayPoints;
  std::optional<std::vector<CircleLine>> circleCenters;
  std::optional<std::vector<std::vector<double>>> ringStartPoints;
  std::optional<std::string> kmlPath;
  std::optional<std::string> modelPath;
  std::optional<ModelType> modelType;
  MissionType missionType = MissionType::Mapping;
  std::optional<WayLineConfig> waylineConfig;

  bool operator==(const WayLineMission&) const = default;
};

// After a route was read: a planning configuration that more than one kind accepts is taken as the
// kind the route names when it is a surround (3) or facade (4) route, otherwise as the first kind
// that accepts it (surface, surround, vertical, posing). Without this, a facade configuration that
// also carries `angle` and `height` would be read as an area configuration and lose its keys.
void settle_wayline_config(WayLineMission& mission);

}  // namespace norva

template <>
struct norva::codec::IntCodeInfo<norva::ModelType> {
  static constexpr std::array<std::uint8_t, 4> values{0, 1, 2, 3};
};
template <>
struct norva::codec::IntCodeInfo<norva::MissionType> {
  static constexpr std::array<std::uint8_t, 6> values{0, 1, 2, 3, 4, 5};
};

template <>
struct norva::codec::Codec<norva::CircleLine> : norva::codec::RecordCodec<norva::CircleLine> {};
extern template struct norva::codec::RecordCodec<norva::CircleLine>;
extern template struct norva::codec::RecordCodec<norva::WayLineMission>;

// The record codec of the 19 fields, followed by settle_wayline_config.
template <>
struct norva::codec::Codec<norva::WayLineMission> {
  static std::string_view expected() { return RecordCodec<norva::WayLineMission>::expected(); }
  static bool read_value(const Json& value, norva::WayLineMission& out, Failure& failure) {
    if (!RecordCodec<norva::WayLineMission>::read_value(value, out, failure)) return false;
    norva::settle_wayline_config(out);
    return true;
  }
  static bool read_text(TextReader& in, norva::WayLineMission& out) {
    if (!RecordCodec<norva::WayLineMission>::read_text(in, out)) return false;
    norva::settle_wayline_config(out);
    return true;
  }
  static void write(Writer& writer, const norva::WayLineMission& value) {
    RecordCodec<norva::WayLineMission>::write(writer, value);
  }
};
