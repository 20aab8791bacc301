// The offset table: loaded once at start-up from the calculator's offset.csv, then read under a
// lock by whoever chooses aircraft by camera model.
#pragma once

#include <filesystem>
#include <shared_mutex>
#include <string>
#include <vector>

#include "config/camera_model/camera_model.h"
#include "config/image_position/drone_table.h"
#include "config/result.h"

namespace norva {

// The kept rows of an offset table file, and the error-level log lines of the rows left out
// because their name is no camera model.
struct LoadedOffsetRows {
  std::vector<DroneTable> rows;
  std::vector<std::string> skipped_row_logs;
};

// Reads the file: the first failed row fails the whole load with its text; each kept row's
// `model` is the model its `name` parses to; a row whose name does not parse is left out.
Result<LoadedOffsetRows> read_offset_table(const std::filesystem::path& path);
// The same over a text held in memory.
Result<LoadedOffsetRows> read_offset_table_text(std::string_view text);

// A line for the program's log: level 1 error, 3 info.
struct OffsetTableLog {
  int level;
  std::string text;
};

class OffsetTable;

// The start-up load: reads the file into `table` (which stays as it was on failure) and gives the
// log lines of the load: each row left out, then "读取偏移文件成功" or "读取偏移文件失败:<failure>".
std::vector<OffsetTableLog> load_offset_table(const std::filesystem::path& path, OffsetTable& table);

class OffsetTable {
 public:
  // Replaces the rows (start-up, once).
  void replace(std::vector<DroneTable> rows);
  // Copies of the rows whose model is `model`, in table order.
  std::vector<DroneTable> rows_for(CameraModel model) const;
  std::size_t size() const;

 private:
  mutable std::shared_mutex mutex_;
  std::vector<DroneTable> rows_;
};

}  // namespace norva
