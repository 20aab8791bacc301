// What may go into ExifTool's argument stream: one argument a line, so a value holding a line
// break or NUL would smuggle in arguments of its own; a path line starting with "-" would read as
// an option; file names go out in the platform's file-name encoding.
#pragma once

#include <string>
#include <string_view>

#include "config/result.h"

namespace norva::handler::exiftool {

// True when the text holds no carriage return, line feed or NUL.
bool is_one_line(std::string_view text);

// A photo path as an argument line: "./" put before a path that starts with "-".
std::string path_argument(std::string_view path);

// Strict GBK: every character must have a GBK code, else a failure naming the first one that has
// none. Used where the file system takes GBK names.
Result<std::string> encode_gbk_strict(std::string_view utf8);

// The platform's file-name encoding for ExifTool's arguments: the UTF-8 bytes as they are on
// Linux, strict GBK where the file system takes GBK names.
Result<std::string> encode_file_name(std::string_view utf8);

}  // namespace norva::handler::exiftool
