/*
 * Guards one vector of camera rows with a shared mutex: replace takes it exclusively, while
 * copy_all and first_of take it shared and return copies that stay valid after the lock is gone.
 */
#include "handler/camera_configs/camera_configs.h"

#include <mutex>

namespace norva::handler::camera_configs {

void CameraConfigTable::replace(std::vector<CameraConfig> rows) {
  std::unique_lock lock(mutex_);
  rows_ = std::move(rows);
}

std::vector<CameraConfig> CameraConfigTable::copy_all() const {
  std::shared_lock lock(mutex_);
  return rows_;
}

std::optional<CameraConfig> CameraConfigTable::first_of(CameraModel model) const {
  std::shared_lock lock(mutex_);
  for (const CameraConfig& row : rows_) {
    if (row.model == model) return row;
  }
  return std::nullopt;
}

std::string get_camera_config(const CameraConfigTable& table) { return codec::to_compact(table.copy_all()); }

CameraConfigTable& camera_configs() {
  // Built on the first call; the language lets one thread construct it while others wait.
  static CameraConfigTable table;
  return table;
}

}  // namespace norva::handler::camera_configs
