/*
 * Keeps each record in its own JSON file, in a folder chosen by the record's kind. Adding and
 * editing share one write path and differ only in whether a missing folder is created. Reading
 * lists a folder, parses each candidate file and collects the records with their paths; the plain
 * reader then drops the paths.
 */
#include "handler/json/json_store.h"

#include <system_error>

#include "config/codec/failure.h"
#include "config/file_name/plain_file_name.h"
#include "handler/logger/logger.h"
#include "platform/files/replace_file.h"

namespace norva::handler::json_store {
namespace {

using logger::Level;

Error system_error_text(const std::error_code& error) { return Error{codec::io_failure(error.value()).message}; }

// The name is checked before the disk is touched, so a refused flight id leaves neither a folder
// nor a file behind. Neither caller checks whether the file exists: adding can overwrite a record,
// and editing can create one if the folder is there.
Result<void> write_record(const JsonRecord& record, const std::filesystem::path& data_dir, bool create_folder) {
  auto name = stored_file_name(record);
  if (!name) return make_error(name.error());
  const auto folder = kind_folder(data_dir, static_cast<std::uint32_t>(record.kind()));
  if (create_folder) {
    std::error_code error;
    // Any error set by exists is overwritten by create_directories, whose result decides.
    if (!std::filesystem::exists(folder, error)) {
      std::filesystem::create_directories(folder, error);
      if (error) return system_error_text(error);
    }
  }
  return platform::replace_file(folder / *name, stored_record_text(record));
}

}  // namespace

std::filesystem::path kind_folder(const std::filesystem::path& data_dir, std::uint32_t kind) {
  const auto user_data = data_dir / "userData";
  switch (kind) {
    case 0: return user_data / "flights";
    case 1: return user_data / "projects";
    case 2: return user_data / "waylines";
    default: return user_data;
  }
}

// A flight id is free text that becomes part of a path, so "../x" would land outside the flights
// folder. The other two kinds are named by a number, which cannot hold a separator, and need no
// such check.
Result<std::string> stored_file_name(const JsonRecord& record) {
  if (const auto* flight = std::get_if<FlightInfo>(&record.record)) {
    if (!file_name::is_plain(flight->id)) {
      return make_error("invalid flight id: it must be one plain file name (not empty, \".\" or \"..\", "
                        "without \"/\", \"\\\", \":\" or NUL)");
    }
    return flight->id + ".json";
  }
  if (const auto* project = std::get_if<ProjectInfo>(&record.record)) return std::to_string(project->createTime) + ".json";
  return std::to_string(std::get<WayLineMission>(record.record).createTime) + ".json";
}

Result<void> add_json_record(const JsonRecord& record, const std::filesystem::path& data_dir) {
  return write_record(record, data_dir, true);
}

Result<void> edit_json_record(const JsonRecord& record, const std::filesystem::path& data_dir) {
  return write_record(record, data_dir, false);
}

Result<std::vector<JsonRecord>> read_user_data_json(std::uint32_t kind, const std::filesystem::path& data_dir) {
  auto stored = read_stored_records(kind, data_dir);
  if (!stored) return Error{stored.error()};
  std::vector<JsonRecord> records;
  records.reserve(stored->size());
  for (auto& entry : *stored) records.push_back(std::move(entry.record));
  return records;
}

Result<std::vector<StoredRecord>> read_stored_records(std::uint32_t kind, const std::filesystem::path& data_dir) {
  std::error_code error;
  // A missing folder is an error here and not an empty list, so reading a kind before its first
  // record is added fails.
  std::filesystem::directory_iterator entries(kind_folder(data_dir, kind), error);
  if (error) return system_error_text(error);
  std::vector<StoredRecord> records;
  for (const std::filesystem::directory_iterator end; entries != end; entries.increment(error)) {
    if (error) return system_error_text(error);
    const auto status = entries->symlink_status(error);
    if (error) return system_error_text(error);
    if (std::filesystem::is_directory(status) || std::filesystem::is_symlink(status)) continue;
    const auto& path = entries->path();
    if (platform::is_temporary_file_name(path)) continue;
    auto record = parse_json_record(path, kind);
    // One unreadable file costs only its own record; the rest of the folder is still returned.
    if (!record) {
      logger::log_message(Level::error, "读取json文件失败,path:" + path.string() + ",报错信息" + record.error());
      continue;
    }
    // The path is copied because it refers to the current directory entry, which the next
    // increment replaces.
    records.push_back(StoredRecord{path, std::move(*record)});
  }
  // A failed increment makes the iterator equal to end and leaves the loop, so without this check
  // a broken listing would pass as a complete one.
  if (error) return system_error_text(error);
  return records;
}

}  // namespace norva::handler::json_store
