// The start-up task: prepares the program's local resources before the first command is served.
#pragma once

#include <filesystem>

#include "config/result.h"

namespace norva::handler::boot {

// In order: creates <data_dir>/temp; opens <data_dir>/norva.db into DB_POOL (creating or rebuilding
// pos_info and index_pos; a failure leaves DB_POOL empty and the start goes on); stores the flights of
// an import a killed program left running as interrupted; loads the camera
// configurations from the configuration workbook (config_workbook_path; a workbook that cannot be read
// leaves them empty) and the offset table from <resources_dir>/config/offset.csv (posemill's own table)
// into OFFSET_TABLE, logging the rows left out and the outcome.
// Fails only when the temp folder cannot be created: "创建temp文件夹失败" followed by the error.
Result<void> set_up_application(const std::filesystem::path& data_dir, const std::filesystem::path& resources_dir);

std::filesystem::path config_workbook_path(const std::filesystem::path& resources_dir);
std::filesystem::path offset_table_path(const std::filesystem::path& resources_dir);

}  // namespace norva::handler::boot
