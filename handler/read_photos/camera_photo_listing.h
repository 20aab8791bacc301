// Listing the photos of camera folders. Every folder is read in byte order of its entry names (the
// order the camera's FAT and exFAT media list in, whatever the file system here lists in), depth
// first; links are never followed. Paths are texts, with bytes that are not UTF-8 replaced.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norva::handler::read_photos {

struct PhotoLists {
  std::vector<std::string> photos;      // regular files whose name contains ".JPG"
  std::vector<std::string> raw_photos;  // the others whose name contains ".DNG"

  bool operator==(const PhotoLists&) const = default;
};

// The photos of `folder` and all its subfolders. A folder that cannot be opened logs
// "读取相机架次文件夹失败,folder:<folder in debug form>,报错信息<error>" and gives nothing.
PhotoLists list_camera_photos(const std::string& folder);

// One walk of a lens folder giving what its flight entry and its photo lists need.
struct FolderScan {
  PhotoLists lists;
  std::uint64_t size = 0;       // bytes of every regular file below; 0 when a listing failed
  std::uint32_t jpg_count = 0;  // regular files below whose name contains ".JPG"
  std::optional<std::string> failure;  // the first listing failure; the count is then unusable
};
FolderScan scan_camera_folder(const std::string& folder);

// One folder's entries in byte order of their names, links classified as such (never followed).
enum class EntryKind { kFile, kFolder, kOther };
struct FolderEntry {
  std::string name;
  EntryKind kind = EntryKind::kOther;
  std::uint64_t size = 0;  // of a file, when sizes were asked for
};
struct FolderListing {
  bool opened = false;
  int error = 0;  // errno of the failed open, or of a listing that broke off (entries then partial)
  std::vector<FolderEntry> entries;
};
// Entries whose kind cannot be found are skipped.
FolderListing list_folder(const std::string& folder, bool with_sizes);

// Joins a folder and a name with one separator.
std::string join_path(const std::string& folder, const std::string& name);

// The part of a path after its last separator (the whole text without one).
std::string_view file_name_of(std::string_view path);

}  // namespace norva::handler::read_photos
