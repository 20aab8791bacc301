/*
 * Keeps flights as one JSON file per id in the flight folder under data_dir, and passes saved and
 * loaded flights to the run's list through local_flights::put. Loading and deleting build the file
 * path with stored_flight_file, which checks the id first. Saving goes on after a failure, while
 * loading and deleting stop at the first one.
 */
#include "handler/file/local_flight_commands.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "config/file_name/plain_file_name.h"
#include "config/stored_record/json_record.h"
#include "handler/file/io_text.h"
#include "handler/json/json_store.h"
#include "handler/local_flights/local_flights.h"
#include "handler/logger/logger.h"

namespace norva::handler::file {
namespace fs = std::filesystem;
using logger::Level;

fs::path flight_folder(const runtime::AppHandle& app) {
  return json_store::kind_folder(app.paths->data_dir, static_cast<std::uint32_t>(JsonKind::flight));
}

Result<fs::path> stored_flight_file(const fs::path& folder, const std::string& id) {
  // The check has to come before the join: folder / "/x.json" would drop the folder and give
  // /x.json.
  if (!file_name::is_plain(id)) {
    return Error{"the flight id \"" + id + "\" is not a plain file name"};
  }
  return folder / (id + ".json");
}


Result<void> save_flight(const std::vector<FlightInfo>& flights, const runtime::AppHandle& app) {
  std::optional<std::string> first_failure;
  for (const auto& flight : flights) {
    auto stored = json_store::add_json_record(JsonRecord{flight}, app.paths->data_dir);
    if (!stored) {
      logger::log_message(Level::error, "添加架次json文件失败,报错信息" + stored.error());
      if (!first_failure) first_failure = stored.error();
      continue;
    }
    // Reached only once the flight is stored, so a failed one does not join the list.
    local_flights::put({flight});
  }
  if (first_failure) return Error{*first_failure};
  return {};
}

Result<std::vector<FlightInfo>> add_flight_local(const std::vector<std::string>& ids, const runtime::AppHandle& app) {
  const fs::path folder = flight_folder(app);
  std::vector<FlightInfo> flights;
  for (const auto& id : ids) {
    auto file = stored_flight_file(folder, id);
    if (!file) return Error{"asset not found: " + file.error()};
    auto read = parse_json_record(*file, static_cast<std::uint32_t>(JsonKind::flight));
    if (!read) return Error{"asset not found: " + read.error()};
    flights.push_back(std::get<FlightInfo>(std::move(read).value().record));
  }
  // Put once after the loop, so that an unreadable id returns before any flight has joined.
  local_flights::put(flights);
  return flights;
}

Result<void> delete_local_flight(const std::vector<std::string>& ids, const runtime::AppHandle& app) {
  const fs::path folder = flight_folder(app);
  for (const auto& id : ids) {
    auto file = stored_flight_file(folder, id);
    if (!file) return Error{file.error()};
    // Files of earlier ids stay removed when a later one fails. An id given twice fails the second
    // time, its file being gone.
    if (::unlink(file->c_str()) != 0) return os_error(errno);
  }
  return {};
}

}  // namespace norva::handler::file
