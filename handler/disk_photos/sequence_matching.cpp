#include "handler/disk_photos/sequence_matching.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>

#include "handler/camera_state/camera_state.h"
#include "handler/disk_photos/disk_photos.h"
#include "handler/lens_photos/assign_lens_photos.h"
#include "handler/logger/debug_text.h"
#include "handler/logger/logger.h"
#include "handler/read_photos/camera_photo_listing.h"
#include "handler/read_photos/folder_flight_path.h"
#include "handler/read_photos/lens_placement.h"
#include "handler/read_photos/photo_pairing.h"
#include "handler/read_photos/pos_file_readers.h"

namespace norva::handler::disk_photos {
namespace {

using logger::Level;
using logger::log_message;

const std::set<std::string> kPhotoExtensions = {"jpg", "png", "jpeg", "raw"};

// How far the run has used each lens's photo sequence, and how many rows each lens has had.
struct LensProgress {
  std::array<std::uint32_t, 5> offsets{};
  std::array<std::uint32_t, 5> row_totals{};
  // A row that may have been this lens's was left without lens: where its photos stand in the
  // sequence is no longer known, so no later row of the lens takes one.
  std::array<bool, 5> place_lost{};
};

std::uint64_t photo_bytes(const std::vector<PosRecord>& rows) {
  std::uint64_t total = 0;
  for (const PosRecord& row : rows) {
    // Only rows that got a photo: "none" names no file of the camera.
    if (row.includes != true || !row.path) continue;
    struct stat info;
    if (::stat(row.path->c_str(), &info) == 0) total += static_cast<std::uint64_t>(info.st_size);
  }
  return total;
}

// The rows of lens disk.camera (given in reversed file order) where a row without lens may have
// been that lens's, in this flight (unknown) or an earlier one (place_lost): only the rows after
// the last such row pair with the sequence, and the rest of the sequence comes as unreadable rows
// that say why, listed by this flight; the other rows of the lens, of this flight and of every
// later one, take no photo.
std::vector<PosRecord> pair_past_unknown_row(const std::vector<PosRecord>& reversed, const Drives& disk,
                                             const read_photos::UnknownLensRows& unknown,
                                             const lens_photos::PathPattern& pattern, LensProgress& progress) {
  const std::uint32_t c = disk.camera;
  const bool lost = progress.place_lost[c - 1];
  const std::size_t cut = lost ? reversed.size() : *unknown.last[c - 1];
  std::vector<PosRecord> safe;
  std::vector<PosRecord> uncertain;
  for (std::size_t i = 0; i < reversed.size(); ++i) {
    if (static_cast<std::uint32_t>(reversed[i].camera) != c) continue;
    const std::size_t in_file = reversed.size() - 1 - i;
    (in_file > cut ? safe : uncertain).push_back(reversed[i]);
  }
  const auto length = static_cast<std::uint32_t>(disk.flight_files->size());
  const std::uint32_t start = std::min(progress.offsets[c - 1], length);
  std::vector<PosRecord> rows = lens_photos::assign_lens_photos(safe, disk, start, pattern);
  if (!lost) {
    for (auto taken = start + static_cast<std::uint32_t>(std::min<std::size_t>(safe.size(), length - start));
         taken < length; ++taken) {
      PosRecord row;
      row.camera = static_cast<CameraNumber>(c);
      row.unreadable = unknown.reason[c - 1];
      row.includes = true;
      rows.push_back(std::move(lens_photos::assign_lens_photos({row}, disk, taken, pattern).front()));
    }
    progress.place_lost[c - 1] = true;
  }
  std::vector<PosRecord> without_photo = lens_photos::assign_lens_photos(uncertain, disk, length, pattern);
  std::move(without_photo.begin(), without_photo.end(), std::back_inserter(rows));
  progress.offsets[c - 1] = length;
  progress.row_totals[c - 1] = length;
  return rows;
}

void match_flight_photos(const runtime::AppHandle& app, const std::string& pos_path, std::vector<PosRecord>& rows,
                         const std::vector<Drives>& disks, const read_photos::SparePhotos& spare,
                         LensProgress& progress) {
  const auto& attached = camera_state::camera_state().attached;
  const lens_photos::PathPattern pattern;
  const read_photos::UnknownLensRows unknown = read_photos::unknown_lens_rows(rows, spare);
  std::reverse(rows.begin(), rows.end());
  read_photos::FlightFiles files;
  files.pos_rows.reserve(rows.size());
  for (const Drives& disk : disks) {
    if (!attached) continue;
    if (disk.camera == 0) {
      if (const auto size = read_photos::pos_file_size(pos_path)) files.flight_paths.push_back({0, pos_path, 0, *size, pos_path});
      continue;
    }
    if (disk.camera > 5) continue;
    const std::uint32_t c = disk.camera;
    const std::uint32_t offset = progress.offsets[c - 1];
    const std::string dcim = read_photos::join_path(disk.drive, "DCIM");
    if (disk.flight_files && (progress.place_lost[c - 1] || unknown.last[c - 1])) {
      std::vector<PosRecord> lens_rows = pair_past_unknown_row(rows, disk, unknown, pattern, progress);
      const auto n = static_cast<std::uint32_t>(
          std::count_if(lens_rows.begin(), lens_rows.end(), [](const PosRecord& r) { return r.includes == true; }));
      files.flight_paths.push_back({c, dcim, n, photo_bytes(lens_rows), ""});
      std::move(lens_rows.begin(), lens_rows.end(), std::back_inserter(files.pos_rows));
      continue;
    }
    std::vector<PosRecord> lens_rows = lens_photos::assign_lens_photos(rows, disk, offset, pattern);
    const auto n = static_cast<std::uint32_t>(lens_rows.size());
    const std::uint32_t total = progress.row_totals[c - 1] += n;
    const std::uint64_t size = photo_bytes(lens_rows);
    std::move(lens_rows.begin(), lens_rows.end(), std::back_inserter(files.pos_rows));
    if (!disk.flight_files) {
      files.flight_paths.push_back({c, dcim, 0, 0, ""});
      continue;
    }
    const auto length = static_cast<std::uint32_t>(disk.flight_files->size());
    if (total <= length) {
      files.flight_paths.push_back({c, dcim, n, size, ""});
      progress.offsets[c - 1] += n;
    } else if (offset < length) {
      files.flight_paths.push_back({c, dcim, length - offset, size, ""});
      progress.offsets[c - 1] = length;
    } else {
      files.flight_paths.push_back({c, dcim, 0, 0, ""});
    }
  }
  if (!attached) return;
  store_and_announce(app, pos_path, std::move(files));
}

}  // namespace

void match_by_photo_sequence(const runtime::AppHandle& app, const std::vector<std::string>& pos_paths,
                             const std::vector<Drives>& disks) {
  const std::vector<Drives> scanned = read_photos::collect_flight_files(disks, kPhotoExtensions);
  std::map<std::string, std::vector<PosRecord>> rows_by_path;
  for (const auto& path : pos_paths) {
    auto rows = read_photos::read_pos_file(path);
    if (!rows.ok()) {
      log_message(Level::error, "读取相机架次pos失败:drive:" + logger::debug_quoted(path) + ",报错信息" + rows.error());
      continue;
    }
    rows_by_path[path] = std::move(rows).value();
  }
  // The photos of each lens's sequence that the rows of all flights do not account for.
  std::array<std::int64_t, 5> rows_of_lens{};
  for (const auto& [path, rows] : rows_by_path) {
    const auto counts = read_photos::lens_row_counts(rows);
    for (std::size_t i = 0; i < 5; ++i) rows_of_lens[i] += static_cast<std::int64_t>(counts[i]);
  }
  read_photos::SparePhotos spare;
  for (const Drives& disk : scanned) {
    if (disk.camera < 1 || disk.camera > 5 || !disk.flight_files || spare[disk.camera - 1]) continue;
    spare[disk.camera - 1] = static_cast<std::int64_t>(disk.flight_files->size()) - rows_of_lens[disk.camera - 1];
  }
  LensProgress progress;
  for (const auto& path : pos_paths) {
    const auto entry = rows_by_path.find(path);
    if (entry == rows_by_path.end()) continue;
    if (!camera_state::camera_state().attached) continue;
    match_flight_photos(app, path, entry->second, scanned, spare, progress);
  }
}

}  // namespace norva::handler::disk_photos
