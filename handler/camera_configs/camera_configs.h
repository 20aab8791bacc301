// CAMERA_CONFIGS: the camera configuration rows of this run, filled once at start-up from the
// configuration workbook and only read afterwards.
//
// Readers take the shared lock, copy what they need and release it; a long job that must see one
// table throughout runs its work inside read().
#pragma once

#include <optional>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "config/structure/camera_config.h"

namespace norva::handler::camera_configs {

class CameraConfigTable {
 public:
  // Replaces the whole content under the write lock.
  void replace(std::vector<CameraConfig> rows);
  // A copy of every row, in table order.
  std::vector<CameraConfig> copy_all() const;
  // A copy of the first row of `model`; lookups by model use the first of equal rows.
  std::optional<CameraConfig> first_of(CameraModel model) const;

  // Runs fn(const std::vector<CameraConfig>&) with the read lock held for its whole run.
  template <class Fn>
  decltype(auto) read(Fn&& fn) const {
    std::shared_lock lock(mutex_);
    return std::forward<Fn>(fn)(rows_);
  }

 private:
  mutable std::shared_mutex mutex_;
  std::vector<CameraConfig> rows_;
};

// The process-wide table; empty until start-up fills it.
CameraConfigTable& camera_configs();

// get_camera_config: a copy of the whole table as a compact JSON array (serialised after the lock
// is released).
std::string get_camera_config(const CameraConfigTable& table = camera_configs());

}  // namespace norva::handler::camera_configs
