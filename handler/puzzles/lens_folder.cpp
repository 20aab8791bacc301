/*
 * Walks a flight folder to find the lens folder and then lists the photos in it. Both steps share
 * one directory walk that hands each entry to a callback, and a folder that cannot be opened
 * yields no entries, so callers get an empty result instead of an error.
 */
#include "handler/puzzles/lens_folder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string_view>

namespace norva::handler::puzzles {
namespace {

// Calls `visit` with each entry's name (and the entry), in listing order, "." and ".." left out.
void each_entry(const std::string& folder, const std::function<void(const dirent&)>& visit) {
  // The directory is closed on each way out, also when a visitor throws; a null pointer is not
  // passed to closedir.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    visit(*entry);
  }
}

bool is_folder(const std::string& path, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  // Some file systems do not report the type, and only then is lstat needed; like the type itself,
  // it does not follow links.
  if (entry.d_type != DT_UNKNOWN) return false;
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool is_lens_name(std::string_view name) {
  return name.starts_with('X') || name.starts_with('x') || name.starts_with("Down") || name.starts_with("down");
}

// Upper-case "X" counts only at the start: "X1.JPG" and "box.txt" match, "DX1.JPG" does not.
bool is_photo_name(std::string_view name) { return name.starts_with('X') || name.find('x') != std::string_view::npos; }

}  // namespace

std::optional<std::string> find_lens_folder(const std::string& flight_folder) {
  std::optional<std::string> found;
  each_entry(flight_folder, [&](const dirent& entry) {
    // A visitor cannot stop the walk, so entries after the first match are passed over here.
    if (found || !is_lens_name(entry.d_name)) return;
    const std::string path = flight_folder + "/" + entry.d_name;
    if (is_folder(path, entry)) found = path;
  });
  return found;
}

LensListing list_lens_folder(const std::string& lens_folder) {
  LensListing listing;
  each_entry(lens_folder, [&](const dirent& entry) {
    // Counted before the name test, so the count can exceed the number of photos.
    ++listing.entries;
    if (is_photo_name(entry.d_name)) listing.photos.push_back(lens_folder + "/" + entry.d_name);
  });
  return listing;
}

}  // namespace norva::handler::puzzles
