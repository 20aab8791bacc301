// Commands that inspect, list, create and write paths: existence, creation time, folder listing,
// folder creation, binary files and file counts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "config/result.h"

namespace norva::handler::file {

// True when the metadata of `path` (links followed) can be read.
bool file_is_exist(const std::string& path);

// The creation time of `path` (links followed) in whole milliseconds since 1970. A file system that
// records none fails with the system's "not supported" text; a time before 1970 with "转换时间失败".
Result<std::uint64_t> get_file_metadata(const std::string& path);

// The names of the entries directly inside `source`, in listing order.
Result<std::vector<std::string>> read_file_directory(const std::string& source);

// Creates `path` with its missing parents; a failure is logged and answered.
Result<void> create_folder(const std::string& path);

// Writes `buffer` and answers the path written. `flag` true: `path` itself, its missing folders
// created. `flag` false: `path` below <data_dir>/temp, where "/" and "\\" both separate folders;
// an absolute path or a ".." component is refused. Failures are logged and answered behind
// "asset not found: ".
Result<std::string> write_bin_file(const std::vector<std::uint8_t>& buffer, const std::string& path, bool flag,
                                   const std::filesystem::path& data_dir);

// The regular files below `path` whose name contains `filter` (links to folders are not entered);
// 1 when `path` is a file, 0 when nothing is there.
Result<std::uint32_t> count_matching_files(const std::string& path, const std::string& filter);

// count_matching_files, with a failure logged and answered as 0.
std::uint32_t count_files_in_directory(const std::string& dir, const std::string& file_type);

}  // namespace norva::handler::file
