#include "handler/boot/set_up_application.h"

#include <system_error>

#include "config/image_position/offset_table.h"
#include "handler/camera_configs/config_workbook.h"
#include "handler/copy_file/killed_imports.h"
#include "handler/db/pos_database.h"
#include "handler/drones/process_offset_table.h"
#include "handler/logger/logger.h"

namespace norva::handler::boot {

using logger::Level;
using logger::log_message;

std::filesystem::path config_workbook_path(const std::filesystem::path& resources_dir) {
  return resources_dir / "resources" / "config" / "norvaConfig.xlsx";
}

// posemill sits in the resource folder (beside the program by default) and reads config/offset.csv
// beside itself; the program reads that same file, so it offers only aircraft the calculator knows.
std::filesystem::path offset_table_path(const std::filesystem::path& resources_dir) {
  return resources_dir / "config" / "offset.csv";
}

Result<void> set_up_application(const std::filesystem::path& data_dir, const std::filesystem::path& resources_dir) {
  const auto temp = data_dir / "temp";
  std::error_code error;
  if (!std::filesystem::is_directory(temp, error)) {
    std::filesystem::create_directories(temp, error);
    if (error) return make_error("创建temp文件夹失败: " + error.message());
  }

  // A database that cannot be prepared leaves DB_POOL empty: the commands that need it then report
  // "数据库连接失败" and the rest of the program works on.
  if (auto pool = db::open_pos_database(data_dir)) db::set_db_pool(std::move(*pool));

  // Flights a killed program left running become interrupted, ready to be imported again; rows of
  // no such flight go.
  copy_file::mark_killed_imports(data_dir, db::db_pool());

  // A workbook that cannot be read leaves CAMERA_CONFIGS empty (its console line says why).
  camera_configs::load_camera_configs(config_workbook_path(resources_dir));

  // A table that cannot be read is logged and leaves OFFSET_TABLE as it was; the start goes on.
  for (const auto& line : load_offset_table(offset_table_path(resources_dir), drones::process_offset_table())) {
    log_message(static_cast<Level>(line.level), line.text);
  }
  return {};
}

}  // namespace norva::handler::boot
