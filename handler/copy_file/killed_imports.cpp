/*
 * Repairs at start-up what a killed import left in two stores: the flight records on disk and the
 * rows in the database. One pass over the flights marks running ones as interrupted and collects
 * the ids still open to resume; rows under other ids are then deleted. The flights must be read
 * first, since their states decide which rows survive.
 */
#include "handler/copy_file/killed_imports.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/stored_record/json_record.h"
#include "handler/db/pos_rows.h"
#include "handler/logger/debug_text.h"
#include "handler/json/json_store.h"
#include "handler/logger/logger.h"

namespace norva::handler::copy_file {

namespace {

// Deletes the rows whose flight is not among `resumable`.
void delete_orphan_rows(const std::shared_ptr<db::DbPool>& pool, const std::set<std::string>& resumable) {
  if (!pool) return;
  auto rows = db::read_pos_rows(pool);
  if (!rows) return;
  std::map<std::string, std::size_t> orphans;
  for (const FilterPos& row : *rows) {
    // Rows without a flight id are gathered under the empty id and go too, unless an unfinished
    // flight has that id.
    const std::string id = row.flight_id.value_or("");
    if (resumable.count(id) == 0) ++orphans[id];
  }
  if (orphans.empty()) return;
  std::vector<std::string> ids;
  std::size_t count = 0;
  for (const auto& [id, rows_of_id] : orphans) {
    ids.push_back(id);
    count += rows_of_id;
  }
  if (db::delete_copying_photos(pool, ids)) {
    logger::log_message(logger::Level::warn, "已清理" + std::to_string(count) + "条不属于待续拷架次的pos数据,架次" +
                                                 logger::debug_quoted_list(ids));
  }
}

}  // namespace

void mark_killed_imports(const std::filesystem::path& data_dir, const std::shared_ptr<db::DbPool>& pool) {
  const auto folder = json_store::kind_folder(data_dir, static_cast<std::uint32_t>(JsonKind::flight));
  std::error_code missing;
  // A first import killed before any flight was stored leaves rows and no flight folder yet: every
  // row is then an orphan.
  if (!std::filesystem::exists(folder, missing) && !missing) {
    delete_orphan_rows(pool, {});
    return;
  }
  auto stored = json_store::read_user_data_json(static_cast<std::uint32_t>(JsonKind::flight), data_dir);
  // Stop here, before any delete: going on with no ids would make every row look like an orphan.
  if (!stored) return;
  std::size_t marked = 0;
  std::set<std::string> resumable;
  for (JsonRecord& record : *stored) {
    auto* flight = std::get_if<FlightInfo>(&record.record);
    // Collected before the state is changed or saved, so interrupted flights keep their rows as
    // well, and so does a running one whose save fails below.
    if (flight != nullptr && flight->copyState != CopyState::Finished) resumable.insert(flight->id);
    if (flight == nullptr || flight->copyState != CopyState::Running) continue;
    flight->copyState = CopyState::Interrupted;
    if (auto saved = json_store::edit_json_record(record, data_dir); !saved) {
      logger::log_message(logger::Level::error, "修改架次" + flight->id + "的拷贝状态失败,报错信息" + saved.error());
    } else {
      ++marked;
    }
  }
  if (marked > 0) logger::log_message(logger::Level::warn, std::to_string(marked) + "个架次上次拷贝未完成,已标记为中断");
  delete_orphan_rows(pool, resumable);
}

}  // namespace norva::handler::copy_file
