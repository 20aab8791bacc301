// The local record store: one indented JSON file per flight, project and route under
// <data_dir>/userData/{flights,projects,waylines}. Flights are named by their id, projects and
// routes by their createTime; writing a record of an existing name replaces that file whole (a
// failure or a kill leaves the old file).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "config/result.h"
#include "config/stored_record/json_record.h"

namespace norva::handler::json_store {

// userData/flights (0), userData/projects (1), userData/waylines (2), userData itself (any other).
std::filesystem::path kind_folder(const std::filesystem::path& data_dir, std::uint32_t kind);

// "<id>.json" for a flight, "<createTime>.json" for a project or a route. A flight id that is not
// one plain file-name component (empty, ".", "..", or holding "/", "\", ":" or NUL) is refused.
Result<std::string> stored_file_name(const JsonRecord& record);

// Writes the record's file, creating its folder (and userData) when missing.
Result<void> add_json_record(const JsonRecord& record, const std::filesystem::path& data_dir);
// The same without creating the folder: a missing folder fails with the system's text.
Result<void> edit_json_record(const JsonRecord& record, const std::filesystem::path& data_dir);

// Every regular file of the kind's folder read as that kind, in listing order; directories, links
// and the store's temporary files are skipped; a file that does not read is logged
// ("读取json文件失败,path:<path>,报错信息<error>") and left out. A folder that cannot be listed fails.
Result<std::vector<JsonRecord>> read_user_data_json(std::uint32_t kind, const std::filesystem::path& data_dir);

// A record as read_user_data_json finds it, with the file it was read from.
struct StoredRecord {
  std::filesystem::path path;
  JsonRecord record;
};
// read_user_data_json with each record's file.
Result<std::vector<StoredRecord>> read_stored_records(std::uint32_t kind, const std::filesystem::path& data_dir);

}  // namespace norva::handler::json_store
