/*
 * Reads one flight folder in a single pass over its listing, then pairs rows with photos. POS
 * files supply the rows, while photos directly in the folder and in its subfolders go into one
 * common list. Pairing waits until the loop is done, because a POS file may come before the
 * folders that hold its photos, as POS_7.txt comes before QX.
 */
#include "handler/read_photos/single_disk_flight.h"

#include <algorithm>
#include <iterator>

#include "config/codec/utf8.h"
#include "config/csv/csv_record.h"
#include "handler/logger/debug_text.h"
#include "handler/logger/logger.h"
#include "handler/read_photos/camera_photo_listing.h"
#include "handler/read_photos/lens_placement.h"
#include "handler/read_photos/photo_pairing.h"
#include "handler/read_photos/pos_file_readers.h"

namespace norva::handler::read_photos {
namespace {

using logger::debug_quoted;
using logger::Level;
using logger::log_message;

void append(std::vector<std::string>& to, std::vector<std::string>&& from) {
  std::move(from.begin(), from.end(), std::back_inserter(to));
}

}  // namespace

std::optional<Result<FlightFiles>> read_single_disk_flight(const std::string& folder, const std::string& disk) {
  // The original bytes are kept for opening files; the text with invalid UTF-8 replaced goes into
  // logs and results.
  const std::string folder_text = codec::utf8::replace_invalid(folder);
  const FolderListing listing = list_folder(folder, true);
  if (!listing.opened) {
    log_message(Level::error, "get_single_disk_camera_photos:读取相机架次pos失败:drive:" + debug_quoted(folder_text) +
                                  ",报错信息" + csv::open_failure(listing.error).message);
    return std::nullopt;
  }
  // A listing that broke off gives an error, so that a partial flight is not taken for a whole
  // one.
  if (listing.error != 0) return Result<FlightFiles>(Error{"读取目录失败" + csv::open_failure(listing.error).message});

  FlightFiles files;
  std::vector<std::string> photos;
  std::uint64_t direct_size = 0;
  std::uint32_t direct_count = 0;
  for (const FolderEntry& entry : listing.entries) {
    const std::string path = join_path(folder, entry.name);
    const std::string path_text = codec::utf8::replace_invalid(path);
    const std::string& name = entry.name;
    if (entry.kind == EntryKind::kFile) {
      if (!codec::utf8::is_valid(name)) continue;
      const std::uint64_t size = entry.size;
      // The tests run in order and the first match decides: "top.JPG.DNG" counts as a photo, not
      // as a raw file.
      if (name.find(".txt") != std::string::npos && name.find("POS_") != std::string::npos) {
        auto rows = read_pos_file(path);
        if (rows.ok()) {
          std::move(rows->begin(), rows->end(), std::back_inserter(files.pos_rows));
        } else {
          log_message(Level::error,
                      "读取相机架次pos失败:drive:" + debug_quoted(path_text) + ",报错信息" + rows.error());
        }
        // Added even when the rows could not be read, so the file still appears under lens number
        // 0.
        files.flight_paths.push_back({0, disk, 0, size, path_text});
      } else if (name.find(".JPG") != std::string::npos) {
        ++direct_count;
        direct_size += size;
        photos.push_back(path_text);
      } else if (name.find(".DNG") != std::string::npos) {
        // Raw files add to the size but not to the photo count.
        direct_size += size;
        files.raw_photos.push_back(path_text);
      }
    } else if (entry.kind == EntryKind::kFolder) {
      // One walk measures, counts and lists the subfolder.
      FolderScan scan = scan_camera_folder(path);
      static constexpr std::string_view kLetters = "QYXHZ";
      // A name may hold several letters, and each one gets an entry with the folder's full
      // figures: QX with two photos and 25 bytes gives lens 1 and lens 3 the same 2 and 25.
      for (std::size_t i = 0; i < kLetters.size(); ++i) {
        if (name.find(kLetters[i]) == std::string::npos) continue;
        std::uint32_t count = scan.jpg_count;
        if (scan.failure) {
          log_message(Level::error, "获取目标文件夹内容失败，报错信息：" + *scan.failure);
          count = 0;
        }
        files.flight_paths.push_back({static_cast<std::uint32_t>(i + 1), disk, count, scan.size, path_text});
      }
      // Stands outside the letter loop, so a folder with two letters adds its photos once and a
      // folder without a letter still offers its photos for pairing.
      append(photos, std::move(scan.lists.photos));
      append(files.raw_photos, std::move(scan.lists.raw_photos));
    }
  }
  // Files directly in the folder are entered under lens 3. The size is tested too, because raw
  // files alone leave the count at 0: two of 100 and 50 bytes give count 0 and size 150.
  if (direct_count != 0 || direct_size != 0) {
    files.flight_paths.push_back({3, disk, direct_count, direct_size, folder_text});
  }
  // Rows find their photos by lens letter and group here, so a row without lens shifts none: it
  // has no photo to name and is left out.
  std::erase_if(files.pos_rows, lens_unknown);
  files.pos_rows = attach_photo_paths(std::move(files.pos_rows), photos);
  return Result<FlightFiles>(std::move(files));
}

}  // namespace norva::handler::read_photos
