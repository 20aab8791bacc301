// Watches a volume source on a thread of its own and reports arrivals and removals. The volumes
// present when watching starts are reported as arrivals; a removal hands over the volume as it
// was when it arrived (its display name included), since the volume itself is gone.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "platform/volumes/volume.h"

namespace norva::platform {

struct VolumeEvents {
  std::function<void(const Volume&)> arrived;
  std::function<void(const Volume&)> removed;
};

// Which volumes left and which came between two lists (same mount point and identity: the same
// volume). Removals in the old list's order, arrivals in the new list's order.
struct VolumeChanges {
  std::vector<Volume> removed;
  std::vector<Volume> arrived;
};
VolumeChanges diff_volumes(const std::vector<Volume>& before, const std::vector<Volume>& after);

class VolumeWatch {
 public:
  // Starts watching at once; the callbacks run on the watching thread.
  VolumeWatch(std::shared_ptr<VolumeSource> source, VolumeEvents events);
  // Stops watching and waits for the thread (at most one wait step, 100 ms, plus a callback).
  ~VolumeWatch();
  VolumeWatch(const VolumeWatch&) = delete;
  VolumeWatch& operator=(const VolumeWatch&) = delete;

 private:
  void run();

  std::shared_ptr<VolumeSource> source_;
  VolumeEvents events_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace norva::platform
