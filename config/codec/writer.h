// JSON output in the two forms records are written in.
//
// Compact: no whitespace at all. Indented: a line break after every opening brace or bracket,
// two spaces per level, ": " after a key, the closing brace or bracket on its own line at the
// opening line's indentation, "{}" and "[]" for empty containers, no line break at the end.
// Texts are written as UTF-8 with only '"', '\\' and U+0000..U+001F escaped; bytes that are not
// valid UTF-8 are replaced by U+FFFD. Floats use the shortest text that reads back to the same
// value (see float_text.h); NaN and the infinities are written null.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace norva::codec {

__extension__ typedef unsigned __int128 uint128;

enum class Style : std::uint8_t { compact, indented };

class Writer {
 public:
  // Appends to `out`, which must outlive the writer.
  Writer(std::string& out, Style style) : out_(out), style_(style) {}

  Style style() const { return style_; }

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  // A member's key; exactly one value (or container) must follow.
  void key(std::string_view key);

  void null();
  void boolean(bool value);
  void int64(std::int64_t value);
  void uint64(std::uint64_t value);
  void uint128(codec::uint128 value);
  void float64(double value);
  void string(std::string_view text);
  // Appends already formed compact JSON text as one value (no check is made).
  void raw(std::string_view json);

 private:
  void before_value();
  void open(char bracket);
  void close(char bracket);
  void newline_indent();

  std::string& out_;
  Style style_;
  bool after_key_ = false;
  // One entry per open container: whether it has a member yet.
  std::string has_member_;
};

// Appends `text` as a JSON string (quotes included) with the escaping above.
void append_json_string(std::string& out, std::string_view text);

}  // namespace norva::codec
