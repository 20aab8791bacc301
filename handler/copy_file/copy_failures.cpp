#include "handler/copy_file/copy_failures.h"

#include <cerrno>

namespace norva::handler::copy_file {

CopyFailures::Key CopyFailures::key_of(const FilterPos& row) {
  return {row.flight_id.value_or(""), row.camera, row.row_id.value_or(""), row.group_name};
}

void CopyFailures::record(const FilterPos& row, std::string reason, bool passing) {
  std::lock_guard lock(mutex_);
  failures_[key_of(row)] = PhotoFailure{std::move(reason), passing};
}

std::optional<PhotoFailure> CopyFailures::of(const FilterPos& row) const {
  std::lock_guard lock(mutex_);
  const auto found = failures_.find(key_of(row));
  if (found == failures_.end()) return std::nullopt;
  return found->second;
}

bool is_passing_failure(const std::string& text) {
  for (const int error : {ENOSPC, EDQUOT, ENODEV, ENXIO, ENOMEDIUM}) {
    if (text.find("(os error " + std::to_string(error) + ")") != std::string::npos) return true;
  }
  // ExifTool's words for a full target.
  return text.find("No space left") != std::string::npos || text.find("Disk full") != std::string::npos;
}

}  // namespace norva::handler::copy_file
