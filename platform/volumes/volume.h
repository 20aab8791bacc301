// The machine's removable volumes as the camera detection sees them: a list taken afresh at each
// use, a wait for the moment it may have changed, and the ejection of one volume.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/result.h"

namespace norva::platform {

struct Volume {
  std::string label;         // the volume label as UTF-8 text
  std::string mount_point;   // absolute, ends in "/"; also the volume's drive id
  std::uint64_t total_bytes = 0;
  std::uint64_t available_bytes = 0;
  std::string display_name;  // "LABEL (sdb1:)", as a platform watcher names the volume
  // Tells a volume from a later one mounted at the same place (mount id, folder inode).
  std::uint64_t identity = 0;
};

class VolumeSource {
 public:
  virtual ~VolumeSource() = default;

  // The volumes present now, in the source's order. Safe from any thread.
  virtual std::vector<Volume> list() = 0;

  // Waits at most `timeout_ms` for a sign that the list may have changed; true when one came.
  // Called by one watching thread only.
  virtual bool wait_for_change(int timeout_ms) = 0;

  // Ejects the volume whose mount point is `drive_id`. Fails with a text naming the step.
  virtual Result<void> eject(std::string_view drive_id) = 0;
};

// The drive id (mount point) of the listed volume that holds `path`: the longest mount point that
// is a prefix of it; empty when none does.
std::string drive_id(const std::vector<Volume>& volumes, std::string_view path);

// Total and available bytes of the file system that holds `path`; both 0 when it cannot be read.
struct VolumeSpace {
  std::uint64_t total_bytes = 0;
  std::uint64_t available_bytes = 0;
};
VolumeSpace volume_space(const std::string& path);

}  // namespace norva::platform
