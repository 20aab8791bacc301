/*
 * Polls a volume source on its own thread, compares each new list with the last one and calls back
 * for the differences, removals first. The list kept between rounds belongs to that thread alone;
 * only the stop flag is shared with the destructor.
 */
#include "platform/volumes/volume_watch.h"

#include <algorithm>

namespace norva::platform {
namespace {

// Bounds how long a wait can hide a stop request, provided the source keeps to the timeout.
constexpr int kWaitStepMs = 100;

// Label, sizes and display name are left out, so a volume that merely fills up is neither removed
// nor arrived.
bool same_volume(const Volume& a, const Volume& b) {
  return a.mount_point == b.mount_point && a.identity == b.identity;
}

bool contains(const std::vector<Volume>& volumes, const Volume& wanted) {
  return std::any_of(volumes.begin(), volumes.end(), [&](const Volume& v) { return same_volume(v, wanted); });
}

}  // namespace

VolumeChanges diff_volumes(const std::vector<Volume>& before, const std::vector<Volume>& after) {
  VolumeChanges changes;
  for (const auto& volume : before) {
    if (!contains(after, volume)) changes.removed.push_back(volume);
  }
  for (const auto& volume : after) {
    if (!contains(before, volume)) changes.arrived.push_back(volume);
  }
  return changes;
}

// The thread is the last member, so the source, the callbacks and the flag exist before `run`
// reads them.
VolumeWatch::VolumeWatch(std::shared_ptr<VolumeSource> source, VolumeEvents events)
    : source_(std::move(source)), events_(std::move(events)), thread_([this] { run(); }) {}

// Must not run inside a callback, because a thread cannot join itself.
VolumeWatch::~VolumeWatch() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void VolumeWatch::run() {
  std::vector<Volume> known;
  bool first = true;
  while (!stop_) {
    // The first round skips the wait, so volumes already present are reported at once. A timeout
    // goes back to the stop check.
    if (!first && !source_->wait_for_change(kWaitStepMs)) continue;
    first = false;
    auto now = source_->list();
    auto changes = diff_volumes(known, now);
    // A removed volume is reported as it was listed when it arrived.
    for (const auto& volume : changes.removed) {
      // Checked before each callback, so a stop drops the reports still due.
      if (stop_) return;
      if (events_.removed) events_.removed(volume);
    }
    for (const auto& volume : changes.arrived) {
      if (stop_) return;
      if (events_.arrived) events_.arrived(volume);
    }
    // Keep the arrival-time form of the volumes that stayed (their display names were cached then).
    std::vector<Volume> next;
    next.reserve(now.size());
    for (auto& volume : now) {
      const auto earlier = std::find_if(known.begin(), known.end(), [&](const Volume& v) { return same_volume(v, volume); });
      // The earlier copy wins even if the source now gives other sizes or another name, so a later
      // removal matches its arrival.
      next.push_back(earlier != known.end() ? *earlier : std::move(volume));
    }
    known = std::move(next);
  }
}

}  // namespace norva::platform
