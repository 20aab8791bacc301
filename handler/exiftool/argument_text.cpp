/*
 * Turns argument texts into one ExifTool command and converts file names to the platform's
 * encoding. ExifToolCommand::of is the gate: it refuses an argument that would spread over several
 * lines or act as a stream control, then joins the rest and closes with -execute. Ordinary options
 * pass the gate, so a photo path that starts with a dash has to go through path_argument first.
 * Nothing here keeps state between calls.
 */
#include "handler/exiftool/argument_text.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <cstdio>

#include "handler/logger/debug_text.h"

namespace norva::handler::exiftool {

// The explicit length 3 keeps the NUL in the search set; a plain literal would end before it.
bool is_one_line(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos; }

std::string path_argument(std::string_view path) {
  if (!path.empty() && path.front() == '-') return "./" + std::string(path);
  return std::string(path);
}

namespace {

// The argument as ExifTool takes it from its stream: leading blanks dropped, and a Unicode minus
// sign (U+2212) at its start read as "-".
std::string_view as_exiftool_reads(std::string_view argument) {
  const std::size_t start = argument.find_first_not_of(" \t\n\v\f\r");
  return start == std::string_view::npos ? std::string_view() : argument.substr(start);
}

bool is_stream_control(std::string_view argument) {
  std::string_view text = as_exiftool_reads(argument);
  static constexpr std::string_view kUnicodeMinus = "\xe2\x88\x92";
  // Of the sign's three bytes only one is left, so the substr(1, 9) below skips exactly one byte
  // in both cases.
  if (text.starts_with(kUnicodeMinus)) text.remove_prefix(kUnicodeMinus.size() - 1);  // its last byte stands for "-"
  else if (!text.starts_with('-')) return false;
  // ExifTool reads its options without regard to case.
  std::string head(text.substr(1, 9));
  // The nine characters taken are just enough for the longer word, stay_open.
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return head.starts_with("execute") || head.starts_with("stay_open");
}

}  // namespace

Result<ExifToolCommand> ExifToolCommand::of(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) {
    if (!is_one_line(argument)) {
      return Error{"an ExifTool argument holds a line break or NUL: " + logger::debug_quoted(argument)};
    }
    if (is_stream_control(argument)) {
      return Error{"an ExifTool argument is a stream control: " + argument};
    }
    text += argument;
    text += '\n';
  }
  text += "-execute\n";
  return ExifToolCommand(std::move(text));
}

Result<std::string> encode_gbk_strict(std::string_view utf8) {
  iconv_t converter = ::iconv_open("GBK", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return Error{"GBK encoder unavailable"};
  // GBK takes at most two bytes a character, so twice the input size leaves room for the whole
  // result.
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in_at = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* out_at = out.data();
  std::size_t out_left = out.size();
  const std::size_t converted = ::iconv(converter, &in_at, &in_left, &out_at, &out_left);
  // Saved at once, as iconv_close may change errno.
  const int error = errno;
  ::iconv_close(converter);
  if (converted == static_cast<std::size_t>(-1)) {
    // The input left over gives the position: for "a😀b", 5 of 6 bytes remain, so the character is
    // at byte 1.
    const std::size_t at = utf8.size() - in_left;
    if (error == EILSEQ || error == EINVAL) {
      // The character that stopped the encoder, as its UTF-8 bytes.
      std::size_t length = 1;
      while (at + length < utf8.size() && (static_cast<unsigned char>(utf8[at + length]) & 0xC0) == 0x80) ++length;
      return Error{"character `" + std::string(utf8.substr(at, length)) + "` at byte " + std::to_string(at) +
                   " has no GBK code"};
    }
    return Error{"GBK encoding failed at byte " + std::to_string(at)};
  }
  out.resize(out.size() - out_left);
  return out;
}

Result<std::string> encode_file_name(std::string_view utf8) {
#ifdef _WIN32
  return encode_gbk_strict(utf8);
#else
  return std::string(utf8);
#endif
}

}  // namespace norva::handler::exiftool
