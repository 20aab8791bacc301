/*
 * Turns stored archive names into UTF-8 text and splits a name into components that stay below a
 * top folder. decode_unflagged_name picks the encoding from the leading bytes, and safe_components
 * settles the path purely as text, without looking at the disk. Decoding has to come before
 * splitting: a GBK character can contain the byte 0x5C, which a split of the raw bytes would take
 * for a backslash.
 */
#include "handler/zip/entry_name.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

#include "config/codec/utf8.h"

namespace norva::handler::zip {
namespace {

// Converts `bytes` from `encoding` to UTF-8; none on any malformed or incomplete sequence.
std::optional<std::string> convert(std::string_view bytes, const char* encoding) {
  iconv_t cd = ::iconv_open("UTF-8", encoding);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  const std::unique_ptr<void, int (*)(iconv_t)> closer(cd, ::iconv_close);
  // The added 8 keeps the buffer from being empty for an empty input; longer output is handled by
  // the growth below.
  std::string out(bytes.size() * 4 + 8, '\0');
  char* in_ptr = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  while (in_left > 0) {
    if (::iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) {
      if (errno != E2BIG) return std::nullopt;  // EILSEQ or EINVAL: malformed or cut short
      const std::size_t used = out.size() - out_left;
      out.resize(out.size() * 2);
      // Resizing may move the buffer, so the output pointer is rebuilt from the number of bytes
      // already written.
      out_ptr = out.data() + used;
      out_left = out.size() - used;
    }
  }
  out.resize(out.size() - out_left);
  return out;
}

bool starts_with_bytes(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<std::string> decode_unflagged_name(std::string_view raw) {
  if (starts_with_bytes(raw, "\xEF\xBB\xBF")) {
    const std::string_view rest = raw.substr(3);
    if (!codec::utf8::is_valid(rest)) return std::nullopt;
    return std::string(rest);
  }
  if (starts_with_bytes(raw, "\xFF\xFE")) return convert(raw.substr(2), "UTF-16LE");
  if (starts_with_bytes(raw, "\xFE\xFF")) return convert(raw.substr(2), "UTF-16BE");
  return convert(raw, "GB18030");
}

std::optional<std::vector<std::string>> safe_components(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  if (name.empty()) return std::vector<std::string>{};
  if (name.front() == '/' || name.front() == '\\') return std::nullopt;
  // Only a single letter before the colon counts as a drive: "C:x" is refused, "ab:c" is kept.
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    return std::nullopt;
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The bound is inclusive, so a trailing separator yields one last empty part, which is dropped:
  // "docs/" gives just "docs".
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") {
      // In "a/../../x" the first ".." removes "a" and the second finds the list empty, so the name
      // is refused even though it goes down again afterwards.
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    start = end + 1;
  }
  return parts;
}

bool names_folder(std::string_view name) {
  return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

}  // namespace norva::handler::zip
