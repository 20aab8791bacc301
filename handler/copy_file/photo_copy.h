// The per-photo steps of an import: one task per lens disk of a flight that names, places and
// copies its photos (plainly, or queued for ExifTool to copy while tagging), and one task per
// flight that copies its raw photos into the DNG folder. Each reports to the copy task through
// the result channel and stops early once the import is asked to stop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/flights/flight_path.h"
#include "config/norva_info/norva_info.h"
#include "config/position_row/filter_pos.h"
#include "handler/copy_file/copy_failures.h"
#include "handler/copy_file/copy_run.h"
#include "handler/copy_file/photo_plan.h"
#include "handler/exiftool/tag_text.h"

namespace norva::handler::copy_file {

struct PhotoTaskContext {
  std::shared_ptr<ByteCounter> copied;
  ResultSender results;
  JobSender jobs;          // only when the camera writes positions while copying
  bool write_pos = false;
  std::shared_ptr<const Norvainfo> camera;  // the attached camera's record, for the tag builders
  std::shared_ptr<TargetClaims> claims;     // the targets of the flight taken so far
  std::shared_ptr<CopyFailures> failures;   // the photos of the import not copied, with why
  exiftool::Clock clock;
  std::string namespace_uri;
};

// Walks the lens disk's rows in order: creates their folders; leaves rows not included; a row
// flagged copied whose target is there only counts its size; every other row is copied under its
// new name. A photo that cannot be copied (no usable name, target or camera path, a tag value that
// cannot be written, a source that cannot be read) is logged and noted in `failures`; the rest of
// the lens goes on.
void prepare_photo_copy(const std::string& label, const FlightPath& disk, std::vector<FilterPos> rows,
                        PhotoTaskContext context);

// The raw photos of one flight and where they go.
struct RawPhotoCopy {
  std::string flight_id;
  std::vector<std::string> paths;
  std::string dng_folder;
  std::vector<FlightPath> disks;            // the flight's camera disks, to tell a pulled one
  std::shared_ptr<CopyFailures> failures;   // where raw photos not copied are noted
};

// Copies each raw photo into the DNG folder unless a file of its name is there (then only its size
// counts); one empty tick per photo. A failed copy is logged and noted like a photo's.
void copy_raw_photos(const RawPhotoCopy& copy, std::shared_ptr<ByteCounter> copied, ResultSender results);

// The lens disk of `disks` that holds `path` (its longest prefix); empty when none does.
std::string disk_of(const std::vector<FlightPath>& disks, const std::string& path);

// Removes the temporaries that an earlier, killed copy left in `folder` (a flight imported again).
void remove_stale_temporaries(const std::string& folder);

// The same for `folder` and every folder below it (links not followed): a copied folder tree.
void remove_stale_temporaries_below(const std::string& folder);

}  // namespace norva::handler::copy_file
