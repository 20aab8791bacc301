/*
 * Reads a flight folder into rows, photos and raw photos, then ties each row to one photo.
 * read_local_flight_pos makes one pass over the folder's entries, taking photos from subfolders
 * and rows from the matching files. Only after that pass does it hand both lists to
 * complete_local_pos_records, which builds a PhotoNameIndex and fills in photo, group and lens row
 * by row. load_local_flight_photos puts the result into a FlightInfo and builds its mosaic state
 * anew from what is on disk. The order of the photo list matters throughout, as the earliest match
 * wins.
 */
#include "handler/read_photos/local_flight.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unordered_map>

#include "config/codec/utf8.h"
#include "config/csv/csv_record.h"
#include "handler/logger/debug_text.h"
#include "handler/logger/logger.h"
#include "handler/puzzles/mosaic_output.h"
#include "handler/puzzles/preview_path.h"
#include "handler/read_photos/camera_photo_listing.h"
#include "handler/read_photos/pos_file_readers.h"
#include "platform/files/replace_file.h"

namespace norva::handler::read_photos {
namespace {

// Cuts at the last dot only, so "a.b.JPG" gives "a.b"; a name whose only dot comes first stays
// whole.
std::string_view stem_of(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The last of the runs of four or five digits found left to right without overlap.
std::string group_of(std::string_view name) {
  // Stays as the answer when no run is long enough: "IMG_123.JPG" gives "0000".
  std::string last = "0000";
  std::size_t i = 0;
  while (i < name.size()) {
    // The cap of five splits longer runs: "1234567890" is read as "12345" and then "67890", which
    // wins as the later one. In "123456" the left-over "6" is too short, so "12345" stands.
    std::size_t run = 0;
    while (run < 5 && i + run < name.size() && is_digit(name[i + run])) ++run;
    if (run >= 4) {
      last = std::string(name.substr(i, run));
      i += run;
    } else {
      ++i;
    }
  }
  return last;
}

// A lens number already in the row wins over the name: camera 5 with "Q_001_00007.JPG" gives the
// letter Z. Otherwise the first run of letters, in upper case, becomes the photogroup name even
// when it is no lens, as "IMG" does. A name without letters leaves both fields as they came.
void complete_lens(LocalPosRecord& row) {
  if (row.camera) {
    row.photogroup_name = std::string(lens_letter(*row.camera));
    return;
  }
  const std::string& name = row.file_name;
  const auto start = std::find_if(name.begin(), name.end(), is_letter);
  if (start == name.end()) return;
  std::string run(start, std::find_if_not(start, name.end(), is_letter));
  for (char& c : run) c = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
  // The position in this string plus one is the lens number, so the order must not change: "x"
  // becomes "X", found at 2, and gives lens 3.
  static constexpr std::string_view kLetters = "QYXHZ";
  // The length test keeps a longer word that starts with a lens letter, such as "HDR", from
  // passing for lens H.
  if (run.size() == 1 && kLetters.find(run[0]) != std::string_view::npos) {
    row.camera = static_cast<CameraNumber>(kLetters.find(run[0]) + 1);
  }
  row.photogroup_name = std::move(run);
}

// Photos by file name and by stem, the first of each.
class PhotoNameIndex {
 public:
  // Keeps a reference to the list, which must outlive the index and stay unchanged, since the maps
  // hold positions in it. try_emplace ignores later duplicates, so the first photo of a name keeps
  // its place.
  explicit PhotoNameIndex(const std::vector<std::string>& photos) : photos_(photos) {
    for (std::size_t i = 0; i < photos.size(); ++i) {
      const std::string_view name = file_name_of(photos[i]);
      by_name_.try_emplace(std::string(name), i);
      by_stem_.try_emplace(std::string(stem_of(name)), i);
    }
  }
  std::optional<std::size_t> find(const std::string& name) const {
    // Without this an empty name would reach the substring search below, where it matches the
    // first path there is.
    if (name.empty()) return std::nullopt;
    std::optional<std::size_t> found;
    if (const auto it = by_name_.find(name); it != by_name_.end()) found = it->second;
    // A name can be one photo's full file name and another's stem. The lower position wins,
    // whichever map it came from.
    if (const auto it = by_stem_.find(name); it != by_stem_.end() && (!found || it->second < *found)) found = it->second;
    if (found) return found;
    // A last resort that walks the list for each row without an exact match. It looks at the whole
    // path, so "X/IMG" can match across a folder boundary.
    for (std::size_t i = 0; i < photos_.size(); ++i) {
      if (photos_[i].find(name) != std::string::npos) return i;
    }
    return std::nullopt;
  }

 private:
  const std::vector<std::string>& photos_;
  std::unordered_map<std::string, std::size_t> by_name_;
  std::unordered_map<std::string, std::size_t> by_stem_;
};

Result<std::string> read_utf8_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return Error{csv::open_failure(errno).message};
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return Error{csv::open_failure(EIO).message};
  // One invalid byte refuses the whole file, so none of its rows reach the flight.
  if (!codec::utf8::is_valid(text)) return Error{"stream did not contain valid UTF-8"};
  return text;
}

}  // namespace

Result<LocalFlightFiles> read_local_flight_pos(const std::string& folder) {
  const FolderListing listing = list_folder(folder, false);
  // A listing that broke off is refused too; its partial entries would pass for the complete
  // flight.
  if (!listing.opened || listing.error != 0) return Error{csv::open_failure(listing.error).message};

  LocalFlightFiles files;
  for (const FolderEntry& entry : listing.entries) {
    const std::string path = join_path(folder, entry.name);
    if (entry.kind == EntryKind::kOther) continue;
    if (entry.kind == EntryKind::kFolder) {
      PhotoLists lists = list_camera_photos(path);
      // What a killed copy left is no photo of the flight (and a copy never takes it for one).
      std::erase_if(lists.photos, [](const std::string& photo) { return platform::is_copy_temporary(photo); });
      std::erase_if(lists.raw_photos, [](const std::string& raw) { return platform::is_copy_temporary(raw); });
      std::move(lists.photos.begin(), lists.photos.end(), std::back_inserter(files.photos));
      std::move(lists.raw_photos.begin(), lists.raw_photos.end(), std::back_inserter(files.raw_photos));
      continue;
    }
    if (!codec::utf8::is_valid(entry.name)) continue;
    // Both tests are case-sensitive and look anywhere in the name: "TransformedPOS.csv.bak" is
    // read, "route_TransformedPOS.CSV" is not.
    if (entry.name.find(".csv") == std::string::npos || entry.name.find("TransformedPOS") == std::string::npos) continue;
    auto text = read_utf8_file(path);
    if (!text.ok()) {
      logger::log_message(logger::Level::error, "读取本地架次pos失败:drive:" +
                                                    logger::debug_quoted(codec::utf8::replace_invalid(path)) +
                                                    ",报错信息" + text.error());
      continue;
    }
    auto rows = read_local_pos_records(*text);
    std::move(rows.begin(), rows.end(), std::back_inserter(files.rows));
  }
  // Pairing waits for the end of the loop because a row file may be listed before the subfolder
  // that holds its photos.
  files.rows = complete_local_pos_records(std::move(files.rows), files.photos);
  return files;
}

std::vector<LocalPosRecord> complete_local_pos_records(std::vector<LocalPosRecord> rows,
                                                       const std::vector<std::string>& photos) {
  const PhotoNameIndex index(photos);
  for (LocalPosRecord& row : rows) {
    const auto photo = index.find(row.file_name);
    row.includes = photo.has_value();
    // Assigned in both cases, so a path the row brought along never survives a failed match.
    row.path = photo ? std::optional<std::string>(photos[*photo]) : std::nullopt;
    row.group = group_of(row.file_name);
    complete_lens(row);
  }
  return rows;
}

FlightInfo load_local_flight_photos(FlightInfo flight) {
  auto files = read_local_flight_pos(flight.path);
  // Returns before any field is touched, so the old rows, photos and puzzle all remain.
  if (!files.ok()) return flight;
  flight.posRecord = std::move(files->rows);
  flight.photos = std::move(files->photos);
  flight.rawPhotos = std::move(files->raw_photos);
  PuzzleTask puzzle;
  // A flight folder whose name gives no output folder has no mosaic: an empty path, never the
  // flight folder itself (whose presence would pass for a finished mosaic).
  const auto preview = puzzles::puzzle_preview_path(flight.path);
  puzzle.previewPath = preview.value_or("");
  puzzle.progress = 0;
  puzzle.show = false;
  puzzle.state = PuzzleState::None;
  // A mosaic is there only when its job left its output: a failed or stopped job leaves the
  // folder itself behind.
  puzzle.mappingTask = preview && puzzles::mosaic_output_on_disk(*preview);
  flight.puzzle = std::move(puzzle);
  return flight;
}

}  // namespace norva::handler::read_photos
