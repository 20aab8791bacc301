#include "handler/file/local_flight_listing.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <set>

#include "config/stored_record/json_record.h"
#include "handler/file/flight_list_services.h"
#include "handler/file/io_text.h"
#include "handler/file/path_commands.h"
#include "handler/json/json_store.h"
#include "handler/local_flights/local_flights.h"
#include "handler/logger/logger.h"
#include "handler/read_photos/local_flight.h"

namespace norva::handler::file {
namespace {

using logger::Level;

constexpr std::size_t kLoadsAtOnce = 10;

// One refresh of stored flights: the stored flights to load, their results, and what gets them.
struct Refresh {
  std::vector<json_store::StoredRecord> stored;
  std::vector<std::size_t> to_load;  // indexes into `stored` whose folder exists
  // Indexes of flights whose copy has not finished and whose folder is not there (yet): a copy
  // killed before it made the folder, a target disk not attached. They are listed as stored, so
  // that their copy can be continued.
  std::vector<std::size_t> unfinished_without_folder;
  std::vector<FlightInfo> loaded;    // one per to_load, in the same order
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> remaining{0};
  runtime::AppHandle app;
  std::function<void(std::vector<FlightInfo>)> done;

  Refresh(runtime::AppHandle app_handle, std::function<void(std::vector<FlightInfo>)> on_done)
      : app(std::move(app_handle)), done(std::move(on_done)) {}

  // A loader: takes the next flight until none is left; the last loader to end finishes.
  void load_until_done() {
    for (std::size_t i = next++; i < to_load.size(); i = next++) {
      loaded[i] = read_photos::load_local_flight_photos(std::get<FlightInfo>(stored[to_load[i]].record.record));
    }
    if (--remaining == 0) finish();
  }

  void finish() {
    std::vector<FlightInfo> kept = drop_matching_entries(std::move(loaded));
    std::set<std::string> kept_ids;
    for (const auto& flight : kept) kept_ids.insert(flight.id);
    // Only the repeats go. A flight whose folder is missing (a disk not attached, a folder being
    // moved) keeps its record and is listed again once the folder is back.
    for (const std::size_t index : to_load) {
      const auto& entry = stored[index];
      if (kept_ids.count(std::get<FlightInfo>(entry.record.record).id) != 0) continue;
      // The file the record was read from, whatever its name.
      if (::unlink(entry.path.c_str()) != 0) {
        logger::log_handler_message(Level::error, "删除文件失败: " + os_error_text(errno));
      }
    }
    if (!unfinished_without_folder.empty()) kept = with_unfinished(std::move(kept));
    local_flights::put(kept);
    done(std::move(kept));
  }

  // `kept` and the unfinished flights without a folder, in store order.
  std::vector<FlightInfo> with_unfinished(std::vector<FlightInfo> kept) const {
    std::vector<FlightInfo> listed;
    std::size_t next_kept = 0;
    std::size_t next_unfinished = 0;
    for (std::size_t index = 0; index < stored.size(); ++index) {
      if (next_unfinished < unfinished_without_folder.size() && unfinished_without_folder[next_unfinished] == index) {
        listed.push_back(std::get<FlightInfo>(stored[index].record.record));
        ++next_unfinished;
        continue;
      }
      const auto* flight = std::get_if<FlightInfo>(&stored[index].record.record);
      if (flight != nullptr && next_kept < kept.size() && kept[next_kept].id == flight->id) {
        listed.push_back(std::move(kept[next_kept++]));
      }
    }
    while (next_kept < kept.size()) listed.push_back(std::move(kept[next_kept++]));
    return listed;
  }
};

// Loads the stored flights whose folder exists, at most 10 at once; the last loader finishes.
void refresh(const runtime::AppHandle& app, std::vector<json_store::StoredRecord> stored,
             std::function<void(std::vector<FlightInfo>)> done) {
  auto refresh = std::make_shared<Refresh>(app, std::move(done));
  refresh->stored = std::move(stored);
  for (std::size_t i = 0; i < refresh->stored.size(); ++i) {
    const auto* flight = std::get_if<FlightInfo>(&refresh->stored[i].record.record);
    if (flight == nullptr) continue;
    if (file_is_exist(flight->path)) {
      refresh->to_load.push_back(i);
    } else if (flight->copyState != CopyState::Finished) {
      refresh->unfinished_without_folder.push_back(i);
    }
  }
  refresh->loaded.resize(refresh->to_load.size());
  const std::size_t loaders = std::max<std::size_t>(1, std::min(kLoadsAtOnce, refresh->to_load.size()));
  refresh->remaining = loaders;
  for (std::size_t i = 0; i < loaders; ++i) app.runtime->post_blocking([refresh] { refresh->load_until_done(); });
}

}  // namespace

void get_local_flight(const runtime::AppHandle& app, runtime::Responder responder) {
  auto stored = json_store::read_stored_records(static_cast<std::uint32_t>(JsonKind::flight), app.paths->data_dir);
  if (!stored) {
    std::string json;
    codec::append_json_string(json, stored.error());
    responder.fail(std::move(json));
    return;
  }
  auto reply = std::make_shared<runtime::Responder>(std::move(responder));
  refresh(app, std::move(stored).value(),
          [reply](std::vector<FlightInfo> kept) { reply->succeed(codec::to_compact(kept)); });
}

void list_local_flights(const runtime::AppHandle& app, const std::vector<std::string>& ids,
                        std::function<void(std::vector<FlightInfo>)> done) {
  auto stored = json_store::read_stored_records(static_cast<std::uint32_t>(JsonKind::flight), app.paths->data_dir);
  if (!stored) return;
  const std::set<std::string> wanted(ids.begin(), ids.end());
  std::erase_if(*stored, [&](const json_store::StoredRecord& entry) {
    const auto* flight = std::get_if<FlightInfo>(&entry.record.record);
    return flight == nullptr || wanted.count(flight->id) == 0;
  });
  refresh(app, std::move(stored).value(), std::move(done));
}

}  // namespace norva::handler::file
