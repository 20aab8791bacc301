#include "handler/copy_file/copy_job.h"

#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>

#include "config/stored_record/json_record.h"
#include "handler/camera_state/camera_state.h"
#include "handler/copy_file/copy_control.h"
#include "handler/copy_file/offset_files.h"
#include "handler/copy_file/photo_plan.h"
#include "handler/copy_file/progress_notice.h"
#include "handler/db/pos_rows.h"
#include "handler/json/json_store.h"
#include "handler/local_flights/local_flights.h"
#include "handler/logger/debug_text.h"
#include "handler/logger/logger.h"

namespace norva::handler::copy_file {
namespace {

using logger::Level;
using logger::log_message;

void save_flights(const runtime::AppHandle& app, const std::vector<FlightInfo>& flights) {
  if (!app.paths) return;
  for (const FlightInfo& flight : flights) (void)json_store::edit_json_record(JsonRecord{flight}, app.paths->data_dir);
}

// The lens descriptions of the attached camera, none without one.
std::optional<std::vector<OpticalProperties>> attached_camera_opts() {
  auto& state = camera_state::camera_state();
  std::shared_lock lock(state.info_mutex);
  if (!state.info) return std::nullopt;
  return state.info->opts;
}

void report_interrupted(const runtime::AppHandle& app, const std::vector<FlightInfo>& flights) {
  post_progress(app, closing_progress(ProgressState::Interrupted));
  save_flights(app, flights);
  copy_control().interrupted.set();
  log_message(Level::warn, "拷贝进程被中断，发送中断信号");
  if (app.events) app.events->emit("getInterrupt", codec::to_compact(flights));
}

}  // namespace

std::vector<FilterPos> rows_of_flight(const std::vector<FilterPos>& rows, const std::string& id) {
  std::vector<FilterPos> kept;
  for (const FilterPos& row : rows) {
    if (row.flight_id.value_or("") == id) kept.push_back(row);
  }
  return kept;
}

void copy_flight_job(const runtime::AppHandle& app, const std::shared_ptr<db::DbPool>& pool,
                     const CopyServices& services) {
  // Before the list is locked: the stored rows, and which running flights have photos missing.
  auto stored = db::read_pos_rows(pool);
  const std::vector<FilterPos> all_rows = stored ? std::move(stored).value() : std::vector<FilterPos>{};
  std::map<std::string, MissingPhotos> missing;
  for (const FlightInfo& flight : local_flights::copy_all()) {
    if (flight.copyState != CopyState::Running) continue;
    const std::vector<FilterPos> rows = rows_of_flight(all_rows, flight.id);
    // Without its rows nothing says which photos the flight promises: it cannot be finished.
    if (!stored) {
      missing[flight.id] = {1, stored.error()};
    } else if (rows.empty()) {
      missing[flight.id] = {1, "数据库中没有该架次的照片行"};
    } else {
      missing[flight.id] = missing_photos(flight.label, rows);
    }
  }

  bool stopped = false;
  std::vector<FlightInfo> interrupted;
  std::vector<FlightInfo> finished;
  local_flights::change([&](std::vector<FlightInfo>& flights) {
    stopped = copy_stop_requested();
    for (FlightInfo& flight : flights) {
      if (flight.copyState != CopyState::Running) continue;
      const auto gap = missing.find(flight.id);
      if (stopped || (gap != missing.end() && gap->second.count > 0)) {
        flight.copyState = CopyState::Interrupted;
        interrupted.push_back(flight);
      } else {
        flight.copyState = CopyState::Finished;
        finished.push_back(flight);
      }
    }
    std::set<std::string> done;
    for (const FlightInfo& flight : finished) done.insert(flight.id);
    std::erase_if(flights, [&](const FlightInfo& flight) { return done.count(flight.id) != 0; });
  });

  for (const FlightInfo& flight : interrupted) {
    const MissingPhotos& gap = missing[flight.id];
    if (gap.count == 0) continue;
    log_message(Level::error, "架次" + flight.label + "(" + flight.id + ")有" + std::to_string(gap.count) +
                                  "张照片未拷贝完成,首个原因: " + gap.first_reason);
  }
  if (stopped || !interrupted.empty()) report_interrupted(app, interrupted);
  if (stopped || (finished.empty() && !interrupted.empty())) return;

  save_flights(app, finished);
  std::vector<std::string> ids;
  std::vector<std::string> paths;
  std::map<std::string, std::vector<FilterPos>> rows_by_path;
  for (const FlightInfo& flight : finished) {
    ids.push_back(flight.id);
    paths.push_back(flight.path);
    std::vector<FilterPos> kept;
    for (FilterPos& row : rows_of_flight(all_rows, flight.id)) {
      if (row.includes == true && row.filter == false) kept.push_back(std::move(row));
    }
    rows_by_path[flight.path] = std::move(kept);
  }
  if (const auto opts = attached_camera_opts()) {
    log_message(Level::warn, "拷贝完成创建cc偏移文件");
    create_cc_files(paths, rows_by_path, *opts, services.write_block_import_workbook, app.runtime);
    log_message(Level::warn, "cc偏移文件已生成，通知前端关闭进度条");
  }
  if (interrupted.empty()) post_progress(app, closing_progress(ProgressState::Finished));
  log_message(Level::warn, logger::debug_quoted_list(ids) + "拷贝完成，清理sql数据");
  (void)db::delete_copying_photos(pool, ids);
  if (services.refresh_copied_flights) services.refresh_copied_flights(app, ids);
}

}  // namespace norva::handler::copy_file
