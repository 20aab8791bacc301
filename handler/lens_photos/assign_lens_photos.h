// Handing one lens disk's photos out to that lens's POS rows, in order, from a start index.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/flights/drives.h"
#include "config/image_position/pos_record.h"

namespace norva::handler::camera_disks {
class UnicodePattern;
}

namespace norva::handler::lens_photos {

// The photo path split into its folder and its file name: the folder is the longest start of the
// path that ends in a separator and a folder name of word characters (Unicode: Chinese names count)
// and is followed by a separator and at least one more character. Compiled once, shared by callers.
class PathPattern {
 public:
  PathPattern();
  struct Split {
    std::string directory;
    std::string file_name;
  };
  std::optional<Split> split(std::string_view path) const;

 private:
  std::shared_ptr<const camera_disks::UnicodePattern> pattern_;
};

// The rows of lens `disk.camera`, in input order; row k gets photo start + k of disk.flight_files:
// its lens letter, folder, file name and path, includes true, filter false. A photo path that does
// not split is logged (level 1) and leaves its row as it was; rows beyond the photos get "none"
// three times, includes false, filter true.
std::vector<PosRecord> assign_lens_photos(const std::vector<PosRecord>& rows, const Drives& disk, std::uint32_t start,
                                          const PathPattern& pattern);

}  // namespace norva::handler::lens_photos
