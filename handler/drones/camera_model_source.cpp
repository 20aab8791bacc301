// The camera model enumeration and the offset-table reader belong to the records module; until it
// is wired in here, no model text parses and the offset table cannot be read (start-up logs
// "读取偏移文件失败:" with the reason and the table stays empty).
#include "handler/drones/offset_table.h"

namespace norva::handler::drones {

const CameraModelSource& camera_model_source() {
  static const CameraModelSource source{
      .parse_model = [](std::string_view text) -> Result<std::string> {
        return make_error("未知相机型号: " + std::string(text));
      },
      .read_offset_table = [](const std::filesystem::path&) -> Result<std::vector<DroneRow>> {
        return make_error("the offset table reader is not part of this build");
      },
  };
  return source;
}

}  // namespace norva::handler::drones
