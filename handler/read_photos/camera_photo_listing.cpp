/*
 * Walks a camera folder and gathers its photo paths, their count and the total file size.
 * list_folder reads one directory into a sorted list and closes it before Walker goes down into a
 * subfolder, so depth costs no open descriptors. Walker adds everything to one FolderScan, and
 * take() hands that over once the walk is done. A folder that fails does not stop the walk; the
 * first failure is kept beside what the other folders gave.
 */
#include "handler/read_photos/camera_photo_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "config/codec/utf8.h"
#include "config/csv/csv_record.h"
#include "handler/logger/debug_text.h"
#include "handler/logger/logger.h"

namespace norva::handler::read_photos {
namespace {

class Walker {
 public:
  explicit Walker(bool want_sizes) : want_sizes_(want_sizes) {}

  void walk(const std::string& folder) {
    FolderListing listing = list_folder(folder, want_sizes_);
    if (!listing.opened) {
      const int error = listing.error;
      logger::log_message(logger::Level::error, "读取相机架次文件夹失败,folder:" +
                                                    logger::debug_quoted(codec::utf8::replace_invalid(folder)) +
                                                    ",报错信息" + csv::open_failure(error).message);
      fail(error);
      return;
    }
    // A listing that broke off still gives the entries read before the error, so they are walked,
    // and the failure marks the result as partial.
    if (listing.error != 0) fail(listing.error);
    for (const FolderEntry& entry : listing.entries) {
      if (entry.kind == EntryKind::kFolder) {
        walk(join_path(folder, entry.name));
      } else if (entry.kind == EntryKind::kFile) {
        scan_.size += entry.size;
        // The test is case-sensitive and matches anywhere in the name: "x.JPG.DNG" counts as a
        // photo and never reaches the ".DNG" test, while "d.jpg" is neither.
        const bool jpg = entry.name.find(".JPG") != std::string::npos;
        if (jpg) {
          ++scan_.jpg_count;
          scan_.lists.photos.push_back(codec::utf8::replace_invalid(join_path(folder, entry.name)));
        } else if (entry.name.find(".DNG") != std::string::npos) {
          scan_.lists.raw_photos.push_back(codec::utf8::replace_invalid(join_path(folder, entry.name)));
        }
      }
    }
  }

  FolderScan take() {
    // Only the size is reset, as a partial sum would pass for a real one; the lists and jpg_count
    // keep what was found.
    if (scan_.failure) scan_.size = 0;
    return std::move(scan_);
  }

 private:
  void fail(int error) {
    if (!scan_.failure) scan_.failure = csv::open_failure(error).message;
  }

  bool want_sizes_;
  FolderScan scan_;
};

}  // namespace

FolderListing list_folder(const std::string& folder, bool with_sizes) {
  FolderListing listing;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    listing.error = errno;
    return listing;
  }
  listing.opened = true;
  const int fd = ::dirfd(dir);
  for (;;) {
    // readdir returns null both at the end and on an error, and only errno tells them apart, so a
    // value left by an earlier call must be cleared first.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      listing.error = errno;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry out{std::string(name), EntryKind::kOther, 0};
    const bool known = entry->d_type != DT_UNKNOWN;
    if (known && entry->d_type == DT_DIR) out.kind = EntryKind::kFolder;
    if (known && entry->d_type == DT_REG) out.kind = EntryKind::kFile;
    // Some file systems do not report a type, so fstatat has to find it; a known type costs this
    // call only when a file's size is wanted.
    if (!known || (out.kind == EntryKind::kFile && with_sizes)) {
      struct stat info;
      // An entry that has vanished since readdir ends here too, without counting as a failure.
      if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
      out.kind = S_ISDIR(info.st_mode) ? EntryKind::kFolder : S_ISREG(info.st_mode) ? EntryKind::kFile : EntryKind::kOther;
      out.size = static_cast<std::uint64_t>(info.st_size);
    }
    listing.entries.push_back(std::move(out));
  }
  ::closedir(dir);
  // Byte order puts capitals first: A.JPG, then all of folder Q, then a.JPG.
  std::sort(listing.entries.begin(), listing.entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return listing;
}

std::string join_path(const std::string& folder, const std::string& name) {
  // An empty folder gives the bare name, not a path from the root.
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string_view file_name_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

PhotoLists list_camera_photos(const std::string& folder) {
  Walker walker(false);
  walker.walk(folder);
  return walker.take().lists;
}

FolderScan scan_camera_folder(const std::string& folder) {
  Walker walker(true);
  walker.walk(folder);
  return walker.take();
}

}  // namespace norva::handler::read_photos
