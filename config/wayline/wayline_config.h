// The planning parameters of a route, one record per kind of route. A route stores them without a
// mark of their kind; reading tries the kinds in turn (see wayline_mission.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

#include "config/codec/codes.h"
#include "config/codec/record.h"

namespace norva {

// Area routes; posing routes have exactly the same fields.
struct SurfaceLineConfig {
  std::optional<double> focalLength;
  double margin = 0;
  double speed = 0;
  std::optional<double> correctHight;
  std::optional<std::uint32_t> surfaceSampling;
  double headingOverlapRate = 0;
  double lateralOverlapRate = 0;
  double angle = 0;
  double height = 0;
  std::optional<double> pixelSize;
  double groundResolution = 0;
  std::optional<double> cameraSpacing;
  std::optional<double> lineSpacing;

  bool operator==(const SurfaceLineConfig&) const = default;
};

// Posing routes: the fields, texts and forms of an area route.
struct PosingLineConfig {
  SurfaceLineConfig values;
  bool operator==(const PosingLineConfig&) const = default;
};

// Ring routes around an object.
struct SurroundLineConfig {
  double angle = 0;
  double radius = 0;
  bool surface = false;
  std::optional<double> focalLength;
  double margin = 0;
  double speed = 0;
  double surroundOverlapRate = 0;
  std::uint32_t surroundSampling = 0;
  double pitch = 0;
  double height = 0;
  std::optional<double> pixelSize;
  double groundResolution = 0;
  std::optional<double> correctHight;
  std::optional<std::uint32_t> surfaceSampling;
  double circleSpacing = 0;

  bool operator==(const SurroundLineConfig&) const = default;
};

enum class SamplingDirection : std::uint8_t { Outward = 0, Inward = 1 };
enum class PlanningMode : std::uint8_t { Surround = 0, FanShaped = 1 };

// Facade routes.
struct VerticalLineConfig {
  std::optional<double> focalLength;
  double margin = 0;
  double verticalMaxHeight = 0;
  double verticalMinHeight = 0;
  double speed = 0;
  double headingOverlapRate = 0;
  double lateralOverlapRate = 0;
  SamplingDirection direction = SamplingDirection::Outward;
  double pitch = 0;
  std::optional<double> pixelSize;
  double groundResolution = 0;
  std::optional<double> cameraSpacing;
  std::optional<double> lineSpacing;
  PlanningMode flightMode = PlanningMode::Surround;
  std::optional<double> startAngle;
  std::optional<double> endAngle;

  bool operator==(const VerticalLineConfig&) const = default;
};

// One of the four, written as that record's own object with no mark of its kind.
struct WayLineConfig {
  enum class Kind : std::uint8_t { surface, surround, vertical, posing };
  std::variant<SurfaceLineConfig, SurroundLineConfig, VerticalLineConfig, PosingLineConfig> config;

  // The value the configuration was read from, kept until the route that holds it has chosen
  // among the kinds that accept it (a route's kind decides; see wayline_mission.h). Not compared.
  std::shared_ptr<const codec::Json> source;

  Kind kind() const { return static_cast<Kind>(config.index()); }
  bool operator==(const WayLineConfig& other) const { return config == other.config; }
};

// Decodes `value` as the first of the kinds, in `order`, that accepts it; none when no kind does.
std::optional<WayLineConfig> decode_wayline_config(const codec::Json& value,
                                                   const std::array<WayLineConfig::Kind, 4>& order);

// The order of the untagged choice: surface, surround, vertical, posing.
inline constexpr std::array<WayLineConfig::Kind, 4> kWayLineConfigOrder{
    WayLineConfig::Kind::surface, WayLineConfig::Kind::surround, WayLineConfig::Kind::vertical,
    WayLineConfig::Kind::posing};

}  // namespace norva

template <>
struct norva::codec::IntCodeInfo<norva::SamplingDirection> {
  static constexpr std::array<std::uint8_t, 2> values{0, 1};
};
template <>
struct norva::codec::IntCodeInfo<norva::PlanningMode> {
  static constexpr std::array<std::uint8_t, 2> values{0, 1};
};

template <>
struct norva::codec::Codec<norva::SurfaceLineConfig> : norva::codec::RecordCodec<norva::SurfaceLineConfig> {};
template <>
struct norva::codec::Codec<norva::SurroundLineConfig> : norva::codec::RecordCodec<norva::SurroundLineConfig> {};
template <>
struct norva::codec::Codec<norva::VerticalLineConfig> : norva::codec::RecordCodec<norva::VerticalLineConfig> {};
extern template struct norva::codec::RecordCodec<norva::SurfaceLineConfig>;
template <>
struct norva::codec::Codec<norva::PosingLineConfig> {
  static std::string_view expected() { return Codec<norva::SurfaceLineConfig>::expected(); }
  static bool read_value(const Json& v, norva::PosingLineConfig& out, Failure& f) {
    return Codec<norva::SurfaceLineConfig>::read_value(v, out.values, f);
  }
  static bool read_text(TextReader& in, norva::PosingLineConfig& out) {
    return Codec<norva::SurfaceLineConfig>::read_text(in, out.values);
  }
  static void write(Writer& w, const norva::PosingLineConfig& v) { Codec<norva::SurfaceLineConfig>::write(w, v.values); }
};
extern template struct norva::codec::RecordCodec<norva::SurroundLineConfig>;
extern template struct norva::codec::RecordCodec<norva::VerticalLineConfig>;

// Reading buffers the whole value and takes the first kind that accepts it (surface, surround,
// vertical, posing); when none does: "data did not match any variant of untagged enum
// WayLineConfig". A key given twice (text road) makes every kind refuse it.
template <>
struct norva::codec::Codec<norva::WayLineConfig> {
  static std::string_view expected() { return "untagged enum WayLineConfig"; }
  static bool read_value(const Json& value, norva::WayLineConfig& out, Failure& failure);
  static bool read_text(TextReader& in, norva::WayLineConfig& out);
  static void write(Writer& writer, const norva::WayLineConfig& value);
};
