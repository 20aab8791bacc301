#include "handler/read_photos/photo_pairing.h"

#include <algorithm>
#include <unordered_map>

#include "config/codec/utf8.h"
#include "handler/read_photos/camera_photo_listing.h"
#include "handler/read_photos/lens_placement.h"

namespace norva::handler::read_photos {
namespace {

std::string_view parent_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// The extension as the file system names it: after the last dot, none for a name that only
// starts with a dot.
std::string lower_extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string extension(name.substr(dot + 1));
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

// The files (not links, not folders) directly in `folder`, as paths; nothing when it cannot be read.
std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> paths;
  for (const FolderEntry& entry : list_folder(folder, false).entries) {
    if (entry.kind == EntryKind::kFile) paths.push_back(join_path(folder, entry.name));
  }
  return paths;
}

// Every photo whose file name holds `<text>_`, found by the texts that end at an underscore.
class UnderscoreIndex {
 public:
  explicit UnderscoreIndex(const std::vector<std::string>& photos) {
    for (std::size_t i = 0; i < photos.size(); ++i) {
      const std::string_view path = photos[i];
      if (path.empty() || path.back() == '/') continue;  // no file-name part
      const std::string_view name = file_name_of(path);
      for (std::size_t end = name.find('_'); end != std::string_view::npos; end = name.find('_', end + 1)) {
        for (std::size_t start = 0; start <= end; ++start) {
          auto& list = by_key_[std::string(name.substr(start, end - start + 1))];
          if (list.empty() || list.back() != i) list.push_back(i);
        }
      }
    }
  }
  const std::vector<std::size_t>* find(const std::string& key) const {
    const auto found = by_key_.find(key);
    return found == by_key_.end() ? nullptr : &found->second;
  }

 private:
  std::unordered_map<std::string, std::vector<std::size_t>> by_key_;
};

}  // namespace

LensFolderPairing pair_lens_folder_photos(std::vector<PosRecord> rows, const std::vector<FlightPath>& flight_paths,
                                          const std::map<std::string, PhotoLists>& listed) {
  // The photos of each lens's first flight path.
  std::array<std::optional<PhotoLists>, 5> lens_photos;
  for (std::uint32_t lens = 1; lens <= 5; ++lens) {
    const auto path = std::find_if(flight_paths.begin(), flight_paths.end(),
                                   [lens](const FlightPath& p) { return p.camera == lens; });
    if (path == flight_paths.end()) continue;
    const auto known = listed.find(path->path);
    lens_photos[lens - 1] = known != listed.end() ? known->second : list_camera_photos(path->path);
  }
  const auto spare = [&] {
    const auto row_counts = lens_row_counts(rows);
    SparePhotos spare;
    for (std::size_t i = 0; i < 5; ++i) {
      if (lens_photos[i]) {
        spare[i] = static_cast<std::int64_t>(lens_photos[i]->photos.size()) - static_cast<std::int64_t>(row_counts[i]);
      }
    }
    return spare;
  };
  place_row_by_photo_count(rows, spare());
  // Rows still without lens: the rows of the lenses each may belong to that stand before it in
  // the file cannot be told to pair with their own photos.
  const UnknownLensRows unknown = unknown_lens_rows(rows, spare());

  LensFolderPairing result;
  result.rows.reserve(rows.size());
  for (std::uint32_t lens = 1; lens <= 5; ++lens) {
    if (!lens_photos[lens - 1]) continue;
    const PhotoLists& photos = *lens_photos[lens - 1];
    result.raw_photos.insert(result.raw_photos.end(), photos.raw_photos.begin(), photos.raw_photos.end());
    // Each row belongs to one lens, so it is moved out of `rows` once; the rows after the last row
    // that may be this lens's (all of them when there is none) pair with the photos from the end.
    std::vector<PosRecord> lens_rows;
    std::vector<PosRecord> uncertain_rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (static_cast<std::uint32_t>(rows[i].camera) != lens) continue;
      const bool after = !unknown.last[lens - 1] || i > *unknown.last[lens - 1];
      (after ? lens_rows : uncertain_rows).push_back(std::move(rows[i]));
    }
    std::reverse(lens_rows.begin(), lens_rows.end());
    std::reverse(uncertain_rows.begin(), uncertain_rows.end());
    const std::string letter(lens_letter(static_cast<CameraNumber>(lens)));
    const std::size_t photo_count = photos.photos.size();
    const auto take_photo = [&](PosRecord& row, const std::string& photo) {
      row.photogroup_name = letter;
      row.directory = std::string(parent_of(photo));
      row.file_name = std::string(file_name_of(photo));
      row.path = photo;
      row.includes = true;
    };
    // No photo: a path read from the camera's file must not stand for one.
    const auto without_photo = [](PosRecord& row) {
      row.includes = false;
      row.path.reset();
    };
    for (std::size_t i = 0; i < lens_rows.size(); ++i) {
      PosRecord& row = lens_rows[i];
      row.filter = false;
      // The newest photo first: the listing is in name order.
      if (i < photo_count) take_photo(row, photos.photos[photo_count - 1 - i]);
      else without_photo(row);
    }
    for (PosRecord& row : uncertain_rows) {
      row.filter = false;
      without_photo(row);
    }
    std::move(lens_rows.begin(), lens_rows.end(), std::back_inserter(result.rows));
    std::move(uncertain_rows.begin(), uncertain_rows.end(), std::back_inserter(result.rows));
    // The photos left to those rows stand as rows of their own that say why they are not copied.
    if (unknown.last[lens - 1]) {
      for (std::size_t i = lens_rows.size(); i < photo_count; ++i) {
        PosRecord& row = result.rows.emplace_back();
        row.camera = static_cast<CameraNumber>(lens);
        row.filter = false;
        row.unreadable = unknown.reason[lens - 1];
        take_photo(row, photos.photos[photo_count - 1 - i]);
      }
    }
  }
  return result;
}

std::vector<PosRecord> attach_photo_paths(std::vector<PosRecord> rows, const std::vector<std::string>& photos) {
  const UnderscoreIndex index(photos);
  for (PosRecord& row : rows) {
    const std::string_view letter = lens_letter(row.camera);
    row.photogroup_name = std::string(letter);
    std::optional<std::size_t> found;
    // An unreadable row whose group did not read names no photo: "_" alone would match any.
    const bool no_key = row.unreadable && row.group.empty();
    if (const auto* candidates = no_key ? nullptr : index.find(row.group + "_")) {
      for (const std::size_t i : *candidates) {
        if (file_name_of(photos[i]).find(letter) != std::string_view::npos) {
          found = i;
          break;
        }
      }
    }
    if (found) {
      row.includes = true;
      row.path = photos[*found];
      row.file_name = std::string(file_name_of(photos[*found]));
    } else {
      row.includes = false;
      row.path.reset();
      row.file_name = "None";
    }
  }
  return rows;
}

std::vector<Drives> collect_flight_files(std::vector<Drives> disks, const std::set<std::string>& extensions) {
  for (Drives& disk : disks) {
    if (!disk.flight_folders) continue;
    std::vector<std::string> sequence;
    const std::string dcim = join_path(disk.drive, "DCIM");
    for (const std::string& folder : *disk.flight_folders) {
      std::vector<std::string> paths = files_in(join_path(dcim, folder));
      std::erase_if(paths, [&](const std::string& p) { return !extensions.contains(lower_extension(file_name_of(p))); });
      std::sort(paths.begin(), paths.end(), std::greater<>());
      for (std::string& p : paths) sequence.push_back(codec::utf8::replace_invalid(p));
    }
    disk.flight_files = std::move(sequence);
  }
  return disks;
}

std::vector<const PosRecord*> pos_rows_of_lens(const std::vector<PosRecord>& rows, std::uint32_t lens) {
  std::vector<const PosRecord*> selected;
  for (const PosRecord& row : rows) {
    if (static_cast<std::uint32_t>(row.camera) == lens) selected.push_back(&row);
  }
  return selected;
}

std::vector<std::optional<std::array<std::uint32_t, 5>>> lens_flight_groups(
    const std::vector<std::optional<std::vector<PosRecord>>>& files) {
  std::array<std::uint32_t, 5> counts{};
  std::vector<std::optional<std::array<std::uint32_t, 5>>> groups;
  for (const auto& rows : files) {
    if (!rows) {
      groups.emplace_back();
      continue;
    }
    std::array<std::uint32_t, 5> file_groups{};
    for (std::uint32_t lens = 1; lens <= 5; ++lens) {
      if (pos_rows_of_lens(*rows, lens).empty()) continue;
      file_groups[lens - 1] = ++counts[lens - 1];
    }
    groups.push_back(file_groups);
  }
  return groups;
}

}  // namespace norva::handler::read_photos
