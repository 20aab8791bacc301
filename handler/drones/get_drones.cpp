#include "handler/drones/get_drones.h"

#include "handler/logger/logger.h"

namespace norva::handler::drones {

using logger::Level;
using logger::log_message;

std::string get_drones(std::string_view model, const CameraModelSource& source, const OffsetTable& table) {
  auto parsed = source.parse_model(model);
  if (!parsed) {
    log_message(Level::error,
                "获取相机对应的飞机型号失败:model:" + std::string(model) + ",报错信息" + parsed.error());
    return "[]";
  }
  // The table stays locked from the selection until the success line is written.
  return table.with_rows([&](const std::vector<DroneRow>& rows) {
    std::string json = "[";
    for (const auto& row : rows) {
      if (row.model != *parsed) continue;
      if (json.size() > 1) json += ',';
      json += row.json;
    }
    json += ']';
    log_message(Level::info, "获取相机对应的飞机型号成功:model:" + std::string(model) + ",参数信息:" + json);
    return json;
  });
}

}  // namespace norva::handler::drones
