// Where each photo row of a flight goes, checked once by the copy and again before the flight is
// reported finished: a row with no usable name or target, or whose target another row of the
// flight already takes, is not copied and counts as missing.
#pragma once

#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "config/position_row/filter_pos.h"
#include "config/result.h"

namespace norva::handler::copy_file {

struct PlannedPhoto {
  std::string name;    // the new file name
  std::string target;  // the full path in the flight folder
};

// photo_file_name of the row, refused also when the row has no directory.
Result<PlannedPhoto> plan_photo(const std::string& flight_number, const FilterPos& row);

// The targets taken so far by the rows of one flight (its lens tasks share it).
class TargetClaims {
 public:
  // True for the first row that asks for the target.
  bool claim(const std::string& target) {
    std::lock_guard lock(mutex_);
    return taken_.insert(target).second;
  }

 private:
  std::mutex mutex_;
  std::set<std::string> taken_;
};

// One included row of a flight that is not at its target.
struct MissingPhoto {
  FilterPos row;
  std::string photo;     // its target, or where it comes from when it has none
  std::string reason;
  bool lasting = false;  // the row itself makes it fail (no usable target, a target taken twice, a POS row that did not read)
};

struct MissingPhotos {
  std::size_t count = 0;
  std::string first_reason;
  std::vector<MissingPhoto> photos;
};

// A row's photo named by its lens, Id and group, for a row with neither target nor camera path.
std::string source_label(const FilterPos& row);

// The included rows of a flight (includes true) that are not at their target: no usable target, a
// target taken by an earlier row, not flagged copied, or flagged but the file is not there.
MissingPhotos missing_photos(const std::string& label, const std::vector<FilterPos>& rows);

}  // namespace norva::handler::copy_file
