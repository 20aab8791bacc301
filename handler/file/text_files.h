// Reading and writing whole text files by path.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "config/result.h"

namespace norva::handler::file {

// Creates or replaces the file at `path` with the UTF-8 bytes of `data` (no byte-order mark, no line
// end added). A missing folder is not created.
Result<void> write_text_file(std::string_view data, const std::string& path);

// The file's bytes as text, each maximal invalid UTF-8 sequence replaced by U+FFFD.
Result<std::string> read_file_to_string(const std::string& path);

// The file's lines without their "\n" or "\r\n" ends. A file that cannot be opened gives no lines
// (and a log line); a line that is not UTF-8 fails with "stream did not contain valid UTF-8".
Result<std::vector<std::string>> read_file_by_line(const std::string& path);

// The lines of `bytes` as read_file_by_line cuts them.
Result<std::vector<std::string>> split_lines(std::string_view bytes);

// The whole file, or the system's failure text.
Result<std::string> read_whole_file(const std::filesystem::path& path);

}  // namespace norva::handler::file
