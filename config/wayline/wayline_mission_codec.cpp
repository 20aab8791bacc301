/*
 * Defines the JSON fields of a route and of its rings, and settles which kind of planning
 * parameters a route holds. The route's codec runs settle_wayline_config after all fields are
 * read, so missionType is known by then wherever it stood in the input.
 */
#include "config/codec/record_definition.h"
#include "config/wayline/wayline_mission.h"

template <>
struct norva::codec::RecordInfo<norva::CircleLine> {
  using R = norva::CircleLine;
  static constexpr std::string_view name = "CircleLine";
  static constexpr auto fields = std::tuple{
      field<&R::center>("center"),
      field<&R::circle>("circle"),
  };
};
template struct norva::codec::RecordCodec<norva::CircleLine>;

template <>
struct norva::codec::RecordInfo<norva::WayLineMission> {
  using R = norva::WayLineMission;
  static constexpr std::string_view name = "WayLineMission";
  static constexpr auto fields = std::tuple{
      field<&R::id>("id"),
      field<&R::path>("path"),
      field<&R::isActive>("isActive"),
      field<&R::undershot>("undershot"),
      field<&R::name>("name"),
      field<&R::createTime>("createTime"),
      field<&R::cameraModel>("cameraModel"),
      field<&R::cameraInfo>("cameraInfo"),
      field<&R::aircraft>("aircraft"),
      field<&R::polygon>("polygon"),
      field<&R::flightLine>("flightLine"),
      field<&R::wayPoints>("wayPoints"),
      field<&R::circleCenters>("circleCenters"),
      field<&R::ringStartPoints>("ringStartPoints"),
      field<&R::kmlPath>("kmlPath"),
      field<&R::modelPath>("modelPath"),
      field<&R::modelType>("modelType"),
      field<&R::missionType>("missionType"),
      field<&R::waylineConfig>("waylineConfig"),
  };
};
template struct norva::codec::RecordCodec<norva::WayLineMission>;

namespace norva {

void settle_wayline_config(WayLineMission& mission) {
  if (!mission.waylineConfig) return;
  WayLineConfig& held = *mission.waylineConfig;
  // Taking the source out frees the buffered value on every path and makes a second call do
  // nothing.
  std::shared_ptr<const codec::Json> source = std::move(held.source);
  held.source.reset();
  // Without a source the configuration was set in code or is already settled, and it stays as it
  // is.
  if (!source) return;
  using K = WayLineConfig::Kind;
  std::optional<WayLineConfig> preferred;
  if (mission.missionType == MissionType::Surround) {
    // Putting surround first is only a preference: if it refuses the value, the other kinds follow
    // in their usual order.
    preferred = decode_wayline_config(*source, {K::surround, K::surface, K::vertical, K::posing});
  } else if (mission.missionType == MissionType::Vertical) {
    preferred = decode_wayline_config(*source, {K::vertical, K::surface, K::surround, K::posing});
  }
  // Empty for the other mission types, which keep the choice made while reading.
  if (preferred) held.config = std::move(preferred->config);
}

}  // namespace norva
