/*
 * Connects the front end's commands to the record store, passing the app's data folder to each
 * call. Incoming routes and projects are wrapped in a JsonRecord, whose type decides the folder
 * and file name in the store. Reading turns a failure into an empty list, while writing hands the
 * failure back.
 */
#include "handler/json/json_commands.h"

#include "handler/json/json_store.h"
#include "handler/logger/logger.h"

namespace norva::handler::json_store {
namespace {

using logger::Level;

// Passes the outcome through unchanged, so logging does not hide a failure from the caller. The
// prefix and the error text are joined without a separator.
Result<void> logged(Result<void> outcome, const char* prefix) {
  if (!outcome) logger::log_message(Level::error, prefix + outcome.error());
  return outcome;
}

}  // namespace

runtime::JsonText read_json(std::uint32_t json_type, const runtime::AppHandle& app) {
  auto records = read_user_data_json(json_type, app.paths->data_dir);
  if (!records) {
    logger::log_message(Level::error, "读取项目json文件,报错信息:json_type为" + std::to_string(json_type) + "," +
                                          records.error());
    // The answer is still a valid JSON array, so the caller cannot tell this failure from an empty
    // folder; only the log shows it.
    return runtime::JsonText{"[]"};
  }
  return runtime::JsonText{serialize_json_records(*records)};
}

Result<void> add_wayline_json(WayLineMission info, const runtime::AppHandle& app) {
  return add_json_record(JsonRecord{std::move(info)}, app.paths->data_dir);
}

Result<void> edit_wayline_json(WayLineMission info, const runtime::AppHandle& app) {
  return edit_json_record(JsonRecord{std::move(info)}, app.paths->data_dir);
}

Result<void> add_pro_json(ProjectInfo info, const runtime::AppHandle& app) {
  return logged(add_json_record(JsonRecord{std::move(info)}, app.paths->data_dir), "添加项目json文件失败,报错信息");
}

Result<void> edit_pro_json(ProjectInfo info, const runtime::AppHandle& app) {
  return logged(edit_json_record(JsonRecord{std::move(info)}, app.paths->data_dir), "编辑项目json文件失败,报错信息");
}

}  // namespace norva::handler::json_store
