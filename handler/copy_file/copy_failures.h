// The photos and other files an import could not copy, with why, kept while the import runs and
// read by the copy job. A failure is lasting when trying again will fail the same way (an
// unreadable source, a photo ExifTool refuses, a bad tag value, a row without a usable name, a
// photo missing from a disk that is still attached) and passing when the cause can go away (the
// camera pulled, the target full, a stop): only lasting failures can end a flight.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "config/position_row/filter_pos.h"

namespace norva::handler::copy_file {

struct PhotoFailure {
  std::string reason;
  bool passing = false;
};

// A file of a flight besides its photos (a raw photo, the POS-file copy, a file of the camera
// information folder) that was not copied.
struct FileFailure {
  std::string file;  // where it comes from
  std::string reason;
  bool passing = false;
};

class CopyFailures {
 public:
  // Notes the failure of the photo of `row` (its flight, lens, Id and group); a later one replaces it.
  void record(const FilterPos& row, std::string reason, bool passing);
  std::optional<PhotoFailure> of(const FilterPos& row) const;

  // Notes the failure of another file of the flight `flight_id`; a later one of the same file replaces it.
  void record_file(const std::string& flight_id, FileFailure failure);
  // The flight's other files not copied, by file.
  std::vector<FileFailure> files_of(const std::string& flight_id) const;

 private:
  using Key = std::tuple<std::string, std::uint32_t, std::string, std::string>;
  static Key key_of(const FilterPos& row);
  mutable std::mutex mutex_;
  std::map<Key, PhotoFailure> failures_;
  std::map<std::string, std::map<std::string, FileFailure>> files_;
};

// True for a failure text ("… (os error n)" or ExifTool's) whose cause can pass: no space or quota
// left on the target, a device gone, ExifTool unable to write its output.
bool is_passing_failure(const std::string& text);

// The text of a failure caused by a full target; the page tells the user so.
inline constexpr const char* kTargetFull = "目标磁盘空间不足";

// True when the file system that holds `path` (or its nearest existing parent) has fewer than
// `needed` bytes available, with a margin for the file system's own blocks.
bool lacks_room(const std::string& path, std::uint64_t needed);

// True when the camera disk mounted at `disk` is not there any more: the path is gone, or it no
// longer is a mount point of its own (an empty folder left where a pulled card was mounted).
bool disk_gone(const std::string& disk);

// The reason a failed copy of `source` into `target` is recorded with, and whether it can pass:
// a pulled disk or a full target pass, whatever the copy's own text said; everything else lasts
// unless the text itself names a passing cause.
PhotoFailure classify_failure(const std::string& text, const std::string& source, const std::string& disk,
                              const std::string& target);

}  // namespace norva::handler::copy_file
