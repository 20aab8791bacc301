// A volume source whose list is set by its owner: for tests of code that reads volume lists
// (sizes no real file system here has, volumes that come and go on cue).
#pragma once

#include <mutex>
#include <utility>

#include "platform/volumes/volume.h"

namespace norva::platform {

class FixedVolumes final : public VolumeSource {
 public:
  explicit FixedVolumes(std::vector<Volume> volumes = {}) : volumes_(std::move(volumes)) {}

  void set(std::vector<Volume> volumes) {
    const std::lock_guard lock(mutex_);
    volumes_ = std::move(volumes);
  }
  std::vector<Volume> list() override {
    const std::lock_guard lock(mutex_);
    ++lists_;
    return volumes_;
  }
  bool wait_for_change(int) override { return true; }
  Result<void> eject(std::string_view drive_id) override {
    const std::lock_guard lock(mutex_);
    std::erase_if(volumes_, [&](const Volume& v) { return v.mount_point == drive_id; });
    ejected_.emplace_back(drive_id);
    return {};
  }
  // How many lists were taken, and what was ejected.
  int lists() {
    const std::lock_guard lock(mutex_);
    return lists_;
  }
  std::vector<std::string> ejected() {
    const std::lock_guard lock(mutex_);
    return ejected_;
  }

 private:
  std::mutex mutex_;
  std::vector<Volume> volumes_;
  std::vector<std::string> ejected_;
  int lists_ = 0;
};

}  // namespace norva::platform
