// Unpacking a ZIP archive into a folder beside it, named after the archive.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "config/result.h"

namespace norva::handler::zip {

// Caps on what one archive may unpack, counted while the content is streamed (never taken from
// the archive's own size fields).
struct ZipLimits {
  std::uint64_t max_bytes = std::uint64_t{8} << 30;  // 8 GiB of unpacked content in all
  std::uint64_t max_entries = 65536;
};

// The limits of the running program: the defaults above, each replaced by the environment
// variable NORVA_ZIP_MAX_BYTES / NORVA_ZIP_MAX_ENTRIES when it holds a decimal number.
ZipLimits configured_zip_limits();

// The folder an archive unpacks into: its parent joined with its file stem (cam_v2.zip -> cam_v2).
// Fails when the path's last component is not a name.
Result<std::filesystem::path> target_folder_of(const std::string& archive_path);

// What an extraction that ran to its end left out.
struct UnzipOutcome {
  std::uint64_t skipped = 0;  // link entries and entries whose name is not safe
};

// Unpacks `archive_path` into target_folder_of(archive_path).
Result<UnzipOutcome> unzip_beside(const std::string& archive_path, const ZipLimits& limits);

// Unpacks `archive_path` into `target`. Entries whose name (as written) is not safe and link
// entries are skipped and counted; folders and files are created only below `target`, never
// through a link, and `target` itself is never a link (one there fails the extraction); each file
// is written under a temporary name and renamed into place, so a failed entry leaves no
// half-written file and an older file of that name intact. The target folder is created on the
// first folder or file entry.
Result<UnzipOutcome> unzip_into(const std::string& archive_path, const std::filesystem::path& target,
                                const ZipLimits& limits);

}  // namespace norva::handler::zip
