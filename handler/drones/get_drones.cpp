#include "handler/drones/get_drones.h"

#include "config/camera_model/camera_model.h"
#include "config/codec/codec.h"
#include "config/image_position/drone_table.h"
#include "handler/logger/logger.h"

namespace norva::handler::drones {

using logger::Level;
using logger::log_message;

std::string get_drones(std::string_view model, const OffsetTable& table) {
  auto parsed = parse_camera_model(model);
  if (!parsed) {
    log_message(Level::error,
                "获取相机对应的飞机型号失败:model:" + std::string(model) + ",报错信息" + parsed.error());
    return "[]";
  }
  // Start-up writes the table once, before any command is served, so the rows copied here are
  // still the table's rows when the line below is written.
  const std::string json = codec::to_compact(table.rows_for(*parsed));
  log_message(Level::info, "获取相机对应的飞机型号成功:model:" + std::string(model) + ",参数信息:" + json);
  return json;
}

}  // namespace norva::handler::drones
