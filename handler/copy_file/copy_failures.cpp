#include "handler/copy_file/copy_failures.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <initializer_list>

#include "platform/volumes/volume.h"

namespace norva::handler::copy_file {
namespace {

namespace fs = std::filesystem;

// Room the file system keeps for itself beyond a file's bytes (blocks, metadata, a tag block).
constexpr std::uint64_t kRoomMargin = 1 << 20;

// Whether `text` ends an OS failure with one of `errors` ("… (os error 28)").
bool names_os_error(const std::string& text, std::initializer_list<int> errors) {
  for (const int error : errors) {
    if (text.find("(os error " + std::to_string(error) + ")") != std::string::npos) return true;
  }
  return false;
}

bool names_full_target(const std::string& text) {
  if (names_os_error(text, {ENOSPC, EDQUOT})) return true;
  // ExifTool's words for a full target.
  return text.find("No space left") != std::string::npos || text.find("Disk full") != std::string::npos;
}

std::uint64_t size_of(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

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

void CopyFailures::record_file(const std::string& flight_id, FileFailure failure) {
  std::lock_guard lock(mutex_);
  const std::string file = failure.file;
  files_[flight_id][file] = std::move(failure);
}

std::vector<FileFailure> CopyFailures::files_of(const std::string& flight_id) const {
  std::lock_guard lock(mutex_);
  std::vector<FileFailure> files;
  const auto found = files_.find(flight_id);
  if (found == files_.end()) return files;
  for (const auto& [file, failure] : found->second) files.push_back(failure);
  return files;
}

bool is_passing_failure(const std::string& text) {
  if (names_full_target(text) || names_os_error(text, {ENODEV, ENXIO, ENOMEDIUM})) return true;
  // ExifTool could not write its output: the target, not the photo, is the cause.
  return text.find("Error writing output file") != std::string::npos;
}

bool lacks_room(const std::string& path, std::uint64_t needed) {
  std::error_code error;
  fs::path existing = path;
  while (!existing.empty() && !fs::exists(existing, error)) {
    if (existing == existing.parent_path()) return false;
    existing = existing.parent_path();
  }
  if (existing.empty()) return false;
  const platform::VolumeSpace space = platform::volume_space(existing.string());
  if (space.total_bytes == 0) return false;
  return space.available_bytes < needed + kRoomMargin;
}

bool disk_gone(const std::string& disk) {
  std::error_code error;
  if (!fs::exists(disk, error)) return true;
  // A pulled card leaves at most the empty folder it was mounted on.
  return fs::is_directory(disk, error) && fs::is_empty(disk, error) && !error;
}

PhotoFailure classify_failure(const std::string& text, const std::string& source, const std::string& disk,
                              const std::string& target) {
  if (names_full_target(text) || lacks_room(target, size_of(source))) {
    return {std::string(kTargetFull) + ": " + text, true};
  }
  if (!exists(source)) {
    // With its disk gone the camera was pulled; otherwise the card lacks the file.
    const bool gone = disk.empty() ? !exists(fs::path(source).parent_path().string()) : disk_gone(disk);
    return {text, gone};
  }
  return {text, is_passing_failure(text)};
}

}  // namespace norva::handler::copy_file
