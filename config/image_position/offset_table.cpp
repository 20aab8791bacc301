/*
 * Loads the offset table and serves copies of its rows by camera model. Both readers feed
 * read_rows, which builds a complete list before anything is shared; load_offset_table then swaps
 * that list in and turns the outcome into log lines. The table's lock is taken exclusively for the
 * swap and shared for lookups.
 */
#include "config/image_position/offset_table.h"

#include <cerrno>
#include <fstream>
#include <mutex>

#include "config/csv/csv_reader.h"
#include "config/image_position/record_lists.h"

namespace norva {
namespace {

Result<LoadedOffsetRows> read_rows(csv::CsvReader& reader) {
  LoadedOffsetRows loaded;
  csv::CsvRecordReader<DroneTable> rows(reader, drone_table_csv());
  while (auto row = rows.next()) {
    // A malformed row discards the rows gathered so far, whereas an unknown model name below costs
    // just its own row.
    if (!row->ok()) return Error{row->error()};
    DroneTable& table_row = row->value();
    auto model = parse_camera_model(table_row.name);
    if (!model.ok()) {
      loaded.skipped_row_logs.push_back("读取offset.csv失败,型号为：" + table_row.name + ", 错误信息：" +
                                        model.error());
      continue;
    }
    // Overwrites whatever the Model column held.
    table_row.model = *model;
    loaded.rows.push_back(std::move(table_row));
  }
  return loaded;
}

}  // namespace

Result<LoadedOffsetRows> read_offset_table(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return csv::open_failure(errno);
  csv::CsvReader reader(file);
  return read_rows(reader);
}

Result<LoadedOffsetRows> read_offset_table_text(std::string_view text) {
  csv::CsvReader reader(text);
  return read_rows(reader);
}

std::vector<OffsetTableLog> load_offset_table(const std::filesystem::path& path, OffsetTable& table) {
  constexpr int kError = 1;
  constexpr int kInfo = 3;
  std::vector<OffsetTableLog> logs;
  auto loaded = read_offset_table(path);
  if (!loaded.ok()) {
    logs.push_back({kError, "读取偏移文件失败:" + loaded.error()});
    return logs;
  }
  // Left-out rows are logged as errors although the load itself succeeds.
  for (std::string& line : loaded->skipped_row_logs) logs.push_back({kError, std::move(line)});
  table.replace(std::move(loaded->rows));
  logs.push_back({kInfo, "读取偏移文件成功"});
  return logs;
}

void OffsetTable::replace(std::vector<DroneTable> rows) {
  std::unique_lock lock(mutex_);
  rows_ = std::move(rows);
}

std::vector<DroneTable> OffsetTable::rows_for(CameraModel model) const {
  std::shared_lock lock(mutex_);
  // The result is built while the lock is held, so a later replace cannot disturb it.
  return clone_drone_rows(rows_, model);
}

std::size_t OffsetTable::size() const {
  std::shared_lock lock(mutex_);
  return rows_.size();
}

}  // namespace norva
