// The photos an import could not copy, with why, kept while the import runs and read by the copy
// job. A failure is lasting when trying again will fail the same way (an unreadable source, a photo
// ExifTool refuses, a bad tag value, a row without a usable name) and passing when the cause can go
// away (the camera pulled, the target full, a stop): only lasting failures can end a flight.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

#include "config/position_row/filter_pos.h"

namespace norva::handler::copy_file {

struct PhotoFailure {
  std::string reason;
  bool passing = false;
};

class CopyFailures {
 public:
  // Notes the failure of the photo of `row` (its flight, lens, Id and group); a later one replaces it.
  void record(const FilterPos& row, std::string reason, bool passing);
  std::optional<PhotoFailure> of(const FilterPos& row) const;

 private:
  using Key = std::tuple<std::string, std::uint32_t, std::string, std::string>;
  static Key key_of(const FilterPos& row);
  mutable std::mutex mutex_;
  std::map<Key, PhotoFailure> failures_;
};

// True for a failure text ("… (os error n)" or ExifTool's) whose cause can pass: no space or quota
// left on the target, a device gone.
bool is_passing_failure(const std::string& text);

}  // namespace norva::handler::copy_file
