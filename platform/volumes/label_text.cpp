/*
 * Turns label bytes into text in two independent steps: undoing udev's escapes, then choosing
 * between UTF-8 and GBK.
 */
#include "platform/volumes/label_text.h"

#include <iconv.h>

#include "config/codec/utf8.h"

namespace norva::platform {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string decode_udev_escapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // All four characters must be there: in "a\x2" the backslash is at 1 and 1 + 3 is not below 4,
    // so it is kept.
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && hex_value(text[i + 2]) >= 0 &&
        hex_value(text[i + 3]) >= 0) {
      out += static_cast<char>(hex_value(text[i + 2]) * 16 + hex_value(text[i + 3]));
      i += 3;
      continue;
    }
    out += text[i];
  }
  return out;
}

std::string label_to_utf8(std::string_view bytes) {
  // Tested first, because UTF-8 text can often be read as GBK too and would come out garbled.
  if (codec::utf8::is_valid(bytes)) return std::string(bytes);
  const iconv_t converter = ::iconv_open("UTF-8", "GBK");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(bytes);
  std::string in(bytes);
  // Three output bytes for each input byte are ample: a two-byte GBK character takes at most
  // three.
  std::string out(bytes.size() * 3 + 4, '\0');
  char* in_pointer = in.data();
  std::size_t in_left = in.size();
  char* out_pointer = out.data();
  std::size_t out_left = out.size();
  const std::size_t done = ::iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left);
  ::iconv_close(converter);
  if (done == static_cast<std::size_t>(-1) || in_left != 0) return std::string(bytes);
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace norva::platform
