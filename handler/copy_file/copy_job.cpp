#include "handler/copy_file/copy_job.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>

#include "config/codec/writer.h"
#include "config/stored_record/json_record.h"
#include "config/flights/flight_lists.h"
#include "handler/camera_state/camera_state.h"
#include "handler/copy_file/copy_control.h"
#include "handler/copy_file/not_copied_list.h"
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

// Stores the flights as the page stores them: without the photo lists a listing adds (a flight
// listed from its folder carries its local rows, which the store does not read back).
void save_flights(const runtime::AppHandle& app, const std::vector<FlightInfo>& flights) {
  if (!app.paths) return;
  for (FlightInfo flight : flights) {
    flight.filterPhotos.reset();
    flight.posRecord.reset();
    flight.photos.reset();
    (void)json_store::edit_json_record(JsonRecord{flight}, app.paths->data_dir);
  }
}

// The lens descriptions of the attached camera, none without one.
std::optional<std::vector<OpticalProperties>> attached_camera_opts() {
  auto& state = camera_state::camera_state();
  std::shared_lock lock(state.info_mutex);
  if (!state.info) return std::nullopt;
  return state.info->opts;
}

void report_interrupted(const runtime::AppHandle& app, const std::vector<FlightInfo>& flights, PhotoTally photos) {
  post_progress(app, closing_progress(ProgressState::Interrupted, photos));
  save_flights(app, flights);
  copy_control().interrupted.set();
  log_message(Level::warn, "拷贝进程被中断，发送中断信号");
  if (app.events) app.events->emit("getInterrupt", codec::to_compact(flights));
}

// How a running flight of the import ends.
enum class Ending { finished, finished_with_failures, interrupted };

struct FlightOutcome {
  Ending ending = Ending::interrupted;
  std::vector<FilterPos> rows;          // every row of the flight
  std::vector<MissingPhoto> missing;    // included rows not at their target
  std::vector<MissingPhoto> files;      // its other files not copied (raw photos, POS file, camera information)
  std::string list_text;                // the not-copied list, when photos are missing
  std::string first_reason;
  bool target_full = false;             // a failure was the target's lack of room
  std::size_t photos_on_disk = 0;       // included rows at their target
};

// The flight's other files not copied, as lines of its not-copied list.
std::vector<MissingPhoto> missing_files(const std::vector<FileFailure>& failures) {
  std::vector<MissingPhoto> files;
  for (const FileFailure& failure : failures) files.push_back({FilterPos{}, failure.file, failure.reason, !failure.passing});
  return files;
}

// Decides from the rows and the failures the import noted. A flight with photos missing ends only
// when every failure is lasting and the previous attempt left the very same list; otherwise it
// stays interrupted, to be continued.
FlightOutcome outcome_of(const FlightInfo& flight, const Result<std::vector<FilterPos>>& stored,
                         const CopyFailures& failures) {
  FlightOutcome outcome;
  if (!stored) {
    outcome.first_reason = stored.error();
    return outcome;
  }
  outcome.rows = select_flight_rows(*stored, flight.id);
  // Without its rows nothing says which photos the flight promises: it cannot be finished.
  if (outcome.rows.empty()) {
    outcome.first_reason = "数据库中没有该架次的照片行";
    return outcome;
  }
  MissingPhotos missing = missing_photos(flight.label, outcome.rows);
  outcome.files = missing_files(failures.files_of(flight.id));
  const auto included = std::count_if(outcome.rows.begin(), outcome.rows.end(),
                                      [](const FilterPos& row) { return row.includes == true; });
  outcome.photos_on_disk = static_cast<std::size_t>(included) - missing.count;
  if (missing.count == 0 && outcome.files.empty()) {
    outcome.ending = Ending::finished;
    return outcome;
  }
  for (MissingPhoto& photo : missing.photos) {
    if (const auto failure = failures.of(photo.row)) {
      photo.reason = failure->reason;
      photo.lasting = !failure->passing;
    }
  }
  outcome.missing = std::move(missing.photos);
  std::vector<MissingPhoto> listed = outcome.missing;
  listed.insert(listed.end(), outcome.files.begin(), outcome.files.end());
  bool lasting = true;
  for (const MissingPhoto& entry : listed) {
    lasting = lasting && entry.lasting;
    outcome.target_full = outcome.target_full || entry.reason.starts_with(kTargetFull);
  }
  outcome.first_reason = listed.front().reason;
  outcome.list_text = not_copied_list_text(listed);
  const bool repeated = previous_not_copied_list(flight.path) == outcome.list_text;
  outcome.ending = lasting && repeated ? Ending::finished_with_failures : Ending::interrupted;
  return outcome;
}

std::size_t not_copied_count(const FlightOutcome& outcome) { return outcome.missing.size() + outcome.files.size(); }

// A list of flights for the page, each {id, label, path} and what `more` adds.
std::string flights_payload(const std::vector<FlightInfo>& flights,
                            const std::function<void(codec::Writer&, const FlightInfo&)>& more) {
  std::string text;
  codec::Writer out(text, codec::Style::compact);
  out.begin_array();
  for (const FlightInfo& flight : flights) {
    out.begin_object();
    out.key("id");
    out.string(flight.id);
    out.key("label");
    out.string(flight.label);
    out.key("path");
    out.string(flight.path);
    if (more) more(out, flight);
    out.end_object();
  }
  out.end_array();
  return text;
}

// The rows the hand-off files name: included, not filtered out, and copied.
std::vector<FilterPos> hand_off_rows(const FlightOutcome& outcome) {
  std::vector<FilterPos> kept;
  for (const FilterPos& row : outcome.rows) {
    if (row.includes != true || row.filter != false) continue;
    const bool absent = std::any_of(outcome.missing.begin(), outcome.missing.end(),
                                    [&](const MissingPhoto& photo) { return photo.row == row; });
    if (!absent) kept.push_back(row);
  }
  return kept;
}

// How many of the flight's missing photos and other files can never be copied.
std::size_t lasting_count(const FlightOutcome& outcome) {
  const auto lasting = [](const MissingPhoto& entry) { return entry.lasting; };
  return static_cast<std::size_t>(std::count_if(outcome.missing.begin(), outcome.missing.end(), lasting) +
                                  std::count_if(outcome.files.begin(), outcome.files.end(), lasting));
}

// For each flight: its id, label, folder, how many files `count` gives and its list file.
std::string failures_payload(const std::vector<FlightInfo>& flights, const std::map<std::string, FlightOutcome>& outcomes,
                             std::size_t (*count)(const FlightOutcome&)) {
  return flights_payload(flights, [&](codec::Writer& out, const FlightInfo& flight) {
    out.key("notCopied");
    out.uint64(count(outcomes.at(flight.id)));
    out.key("listFile");
    out.string(not_copied_list_path(flight.path));
  });
}

}  // namespace

void copy_flight_job(const runtime::AppHandle& app, const std::shared_ptr<db::DbPool>& pool,
                     const CopyServices& services, const CopyFailures& failures,
                     const std::vector<std::string>& import_ids, PhotoTally photos) {
  const std::set<std::string> of_import(import_ids.begin(), import_ids.end());
  const auto selected = [&of_import](const FlightInfo& flight) {
    return flight.copyState == CopyState::Running && of_import.count(flight.id) != 0;
  };
  // Before the list is locked: the stored rows, and how each running flight of the import ends.
  const auto stored = db::read_pos_rows(pool);
  std::map<std::string, FlightOutcome> outcomes;
  for (const FlightInfo& flight : local_flights::copy_all()) {
    if (selected(flight)) outcomes[flight.id] = outcome_of(flight, stored, failures);
  }

  // A camera whose record went away during the import (disconnected while the eject was refused)
  // is a pulled camera: its flights stay interrupted, to be continued once it is back.
  const auto opts = attached_camera_opts();
  const bool camera_gone = !opts && !outcomes.empty();
  if (camera_gone) log_message(Level::error, "拷贝过程中相机已断开,架次拷贝中断");

  // The flights that end stay running in the list until their files are on disk.
  bool stopped = false;
  std::vector<FlightInfo> interrupted;
  std::vector<FlightInfo> ending;
  local_flights::change([&](std::vector<FlightInfo>& flights) {
    stopped = copy_stop_requested() || camera_gone;
    for (FlightInfo& flight : flights) {
      if (!selected(flight)) continue;
      const auto found = outcomes.find(flight.id);
      if (stopped || found == outcomes.end() || found->second.ending == Ending::interrupted) {
        flight.copyState = CopyState::Interrupted;
        interrupted.push_back(flight);
      } else {
        ending.push_back(flight);
      }
    }
  });

  std::vector<FlightInfo> with_lasting;  // photos that can never be copied, told at their first end
  for (const FlightInfo& flight : interrupted) {
    const auto found = outcomes.find(flight.id);
    if (found == outcomes.end() || found->second.first_reason.empty()) continue;
    const FlightOutcome& outcome = found->second;
    if (!outcome.list_text.empty() && !stopped) {
      if (auto written = write_not_copied_list(flight.path, outcome.list_text); !written) {
        log_message(Level::error, "写入未拷贝照片清单失败,path:" + flight.path + ",报错信息:" + written.error());
      } else if (lasting_count(outcome) > 0) {
        with_lasting.push_back(flight);
      }
    }
    log_message(Level::error, "架次" + flight.label + "(" + flight.id + ")有" +
                                  std::to_string(std::max<std::size_t>(1, not_copied_count(outcome))) +
                                  "张照片未拷贝完成,首个原因: " + outcome.first_reason);
  }
  if (!with_lasting.empty() && app.events) {
    app.events->emit("copy_interrupted_with_failures", failures_payload(with_lasting, outcomes, lasting_count));
  }
  if (stopped || !interrupted.empty()) report_interrupted(app, interrupted, photos);
  std::vector<FlightInfo> full;
  for (const FlightInfo& flight : interrupted) {
    if (const auto found = outcomes.find(flight.id); found != outcomes.end() && found->second.target_full) {
      full.push_back(flight);
    }
  }
  if (!full.empty() && app.events) app.events->emit("copy_target_full", flights_payload(full, {}));
  if (stopped || ending.empty()) return;

  // Everything the flights promise goes to disk before any of them is told finished: the list of
  // photos not copied, the offset files and the workbooks.
  std::vector<std::string> paths;
  std::map<std::string, std::vector<FilterPos>> rows_by_path;
  std::vector<FlightInfo> kept_failed_lists;
  for (const FlightInfo& flight : ending) {
    const FlightOutcome& outcome = outcomes.at(flight.id);
    paths.push_back(flight.path);
    rows_by_path[flight.path] = hand_off_rows(outcome);
    if (outcome.ending == Ending::finished) remove_not_copied_list(flight.path);
  }
  std::set<std::string> unwritten;
  if (opts) {
    log_message(Level::warn, "拷贝完成创建cc偏移文件");
    const CcFilesOutcome written =
        create_cc_files(paths, rows_by_path, *opts, services.write_block_import_workbook, app.runtime);
    unwritten.insert(written.failed_folders.begin(), written.failed_folders.end());
    if (written.combined_failure) unwritten.insert(paths.begin(), paths.end());
    log_message(Level::warn, "cc偏移文件已生成，通知前端关闭进度条");
  }

  // Flights whose files could not be written stay interrupted, their rows kept for another try.
  std::vector<FlightInfo> finished;
  std::vector<FlightInfo> unfinished;
  local_flights::change([&](std::vector<FlightInfo>& flights) {
    for (FlightInfo& flight : flights) {
      if (flight.copyState != CopyState::Running || outcomes.count(flight.id) == 0) continue;
      if (std::none_of(ending.begin(), ending.end(), [&](const FlightInfo& f) { return f.id == flight.id; })) continue;
      if (unwritten.count(flight.path) != 0) {
        flight.copyState = CopyState::Interrupted;
        unfinished.push_back(flight);
      } else {
        flight.copyState = CopyState::Finished;
        flight.photoNumber = static_cast<std::int32_t>(outcomes.at(flight.id).photos_on_disk);
        finished.push_back(flight);
      }
    }
    std::set<std::string> done;
    for (const FlightInfo& flight : finished) done.insert(flight.id);
    std::erase_if(flights, [&](const FlightInfo& flight) { return done.count(flight.id) != 0; });
  });
  for (const FlightInfo& flight : unfinished) {
    log_message(Level::error, "架次" + flight.label + "(" + flight.id + ")的偏移文件或导入表未能写入,拷贝未完成");
  }
  if (!unfinished.empty()) report_interrupted(app, unfinished, photos);

  std::vector<FlightInfo> with_failures;
  for (const FlightInfo& flight : finished) {
    const FlightOutcome& outcome = outcomes.at(flight.id);
    if (outcome.ending != Ending::finished_with_failures) continue;
    if (auto written = write_not_copied_list(flight.path, outcome.list_text); !written) {
      log_message(Level::error, "写入未拷贝照片清单失败,path:" + flight.path + ",报错信息:" + written.error());
    }
    log_message(Level::error, "架次" + flight.label + "(" + flight.id + ")拷贝完成,但有" +
                                  std::to_string(not_copied_count(outcome)) + "张照片无法拷贝,清单: " +
                                  not_copied_list_path(flight.path));
    with_failures.push_back(flight);
  }

  // Only now is a flight stored finished; its rows go last, so that a kill in between leaves rows
  // of a finished flight, which the next start removes.
  save_flights(app, finished);
  std::vector<std::string> ids;
  for (const FlightInfo& flight : finished) ids.push_back(flight.id);
  // The photos not copied are told before the run's close, so that the page never tells the run
  // fully copied first.
  if (!with_failures.empty() && app.events) {
    app.events->emit("copy_finished_with_failures",
                     failures_payload(with_failures, outcomes, not_copied_count));
  }
  if (interrupted.empty() && unfinished.empty()) post_progress(app, closing_progress(ProgressState::Finished, photos));
  log_message(Level::warn, logger::debug_quoted_list(ids) + "拷贝完成，清理sql数据");
  (void)db::delete_copying_photos(pool, ids);
  if (services.refresh_copied_flights) services.refresh_copied_flights(app, ids);
}

}  // namespace norva::handler::copy_file
