// What may go into ExifTool's argument stream: one argument a line, so a value holding a line
// break or NUL would smuggle in arguments of its own; a path line starting with "-" would read as
// an option; file names go out in the platform's file-name encoding.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/result.h"

namespace norva::handler::exiftool {

// True when the text holds no carriage return, line feed or NUL.
bool is_one_line(std::string_view text);

// A photo path as an argument line: "./" put before a path that starts with "-".
std::string path_argument(std::string_view path);

// One command of the stay-open stream: its argument lines followed by "-execute". The only form in
// which arguments reach ExifTool, so that no text (a photo's path or name, a folder, a tag value)
// can bring arguments of its own, such as an "-if" whose Perl code ExifTool would run, or end the
// command early.
class ExifToolCommand {
 public:
  // Fails when an argument holds CR, LF or NUL, or is itself a stream control ("-execute…",
  // "-stay_open…", in any case) as ExifTool reads it: after leading blanks, and with a Unicode
  // minus sign for "-"; the text names the argument.
  static Result<ExifToolCommand> of(const std::vector<std::string>& arguments);
  // The lines, each ended by a line feed, the last one "-execute".
  const std::string& text() const { return text_; }

 private:
  explicit ExifToolCommand(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

// Strict GBK: every character must have a GBK code, else a failure naming the first one that has
// none. Used where the file system takes GBK names.
Result<std::string> encode_gbk_strict(std::string_view utf8);

// The platform's file-name encoding for ExifTool's arguments: the UTF-8 bytes as they are on
// Linux, strict GBK where the file system takes GBK names.
Result<std::string> encode_file_name(std::string_view utf8);

}  // namespace norva::handler::exiftool
