#include "handler/read_photos/photo_pairing.h"

#include <algorithm>
#include <unordered_map>

#include "config/codec/utf8.h"
#include "handler/read_photos/camera_photo_listing.h"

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
  LensFolderPairing result;
  result.rows.reserve(rows.size());
  for (std::uint32_t lens = 1; lens <= 5; ++lens) {
    const auto path = std::find_if(flight_paths.begin(), flight_paths.end(),
                                   [lens](const FlightPath& p) { return p.camera == lens; });
    if (path == flight_paths.end()) continue;
    // Each row belongs to one lens, so it is moved out of `rows` once.
    std::vector<PosRecord> lens_rows;
    for (PosRecord& row : rows) {
      if (static_cast<std::uint32_t>(row.camera) == lens) lens_rows.push_back(std::move(row));
    }
    std::reverse(lens_rows.begin(), lens_rows.end());
    const auto known = listed.find(path->path);
    PhotoLists walked;
    if (known == listed.end()) walked = list_camera_photos(path->path);
    const PhotoLists& photos = known != listed.end() ? known->second : walked;
    result.raw_photos.insert(result.raw_photos.end(), photos.raw_photos.begin(), photos.raw_photos.end());
    const std::string letter(lens_letter(static_cast<CameraNumber>(lens)));
    const std::size_t photo_count = photos.photos.size();
    for (std::size_t i = 0; i < lens_rows.size(); ++i) {
      PosRecord& row = lens_rows[i];
      row.filter = false;
      if (i < photo_count) {
        // The newest photo first: the listing is in name order.
        const std::string& photo = photos.photos[photo_count - 1 - i];
        row.photogroup_name = letter;
        row.directory = std::string(parent_of(photo));
        row.file_name = std::string(file_name_of(photo));
        row.path = photo;
        row.includes = true;
      } else {
        // No photo: a path read from the camera's file must not stand for one.
        row.includes = false;
        row.path.reset();
      }
    }
    std::move(lens_rows.begin(), lens_rows.end(), std::back_inserter(result.rows));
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
