// OFFSET_TABLE: the aircraft rows of the offset table, loaded once at start-up and read by
// get_drones; and the seam through which this build gets the camera models and the table reader.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "config/result.h"

namespace norva::handler::drones {

// One row of the offset table as the drone list hands it out.
struct DroneRow {
  std::string model;  // the compact name of the row's camera model
  std::string json;   // the row's compact JSON form {"name":…,"model":…,"drone":…,"aircraft":…}
};

class OffsetTable {
 public:
  void replace(std::vector<DroneRow> rows);

  // Runs `use` with the rows while the table is locked.
  template <class Use>
  auto with_rows(Use&& use) const {
    std::lock_guard lock(mutex_);
    return use(static_cast<const std::vector<DroneRow>&>(rows_));
  }

 private:
  mutable std::mutex mutex_;
  std::vector<DroneRow> rows_;
};

// The process-wide table.
OffsetTable& offset_table();

// What the camera model module offers to this one: parsing a model text into the model's compact
// name (failing with "未知相机型号: <text>"), and reading the offset file into rows.
struct CameraModelSource {
  std::function<Result<std::string>(std::string_view)> parse_model;
  std::function<Result<std::vector<DroneRow>>(const std::filesystem::path&)> read_offset_table;
};

// The source of this build (camera_model_source.cpp): the one place where the camera model
// enumeration and the offset-table reader are wired in.
const CameraModelSource& camera_model_source();

}  // namespace norva::handler::drones
