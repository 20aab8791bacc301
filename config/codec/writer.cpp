/*
 * Writes JSON text straight into the caller's string, with no tree in between. Each value method
 * first calls before_value, which settles the comma, line break and indentation, and then appends
 * its own text. Two pieces of state steer this: after_key_, set by key and cleared by the value
 * that follows, and has_member_, a stack with one byte per open container. Calls must therefore
 * nest, each begin matched by its end.
 */
#include "config/codec/writer.h"

#include <charconv>

#include "config/codec/float_text.h"
#include "config/codec/utf8.h"

namespace norva::codec {

namespace {

// Bytes that need a look: '"', '\\', controls and everything outside ASCII.
constexpr bool needs_care(unsigned char c) { return c < 0x20 || c == '"' || c == '\\' || c >= 0x80; }

constexpr char hex_digits[] = "0123456789abcdef";

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p != end) {
    const auto* run = p;
    while (p != end && !needs_care(*p)) ++p;
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
    if (p == end) break;
    const unsigned char c = *p;
    if (c >= 0x80) {
      std::size_t bad = 0;
      // A length of 0 marks an ill-formed sequence; its `bad` bytes become one U+FFFD. `bad` must
      // then be at least 1, or the loop would not advance.
      const std::size_t n = utf8::sequence_length(p, static_cast<std::size_t>(end - p), bad);
      if (n != 0) {
        out.append(reinterpret_cast<const char*>(p), n);
        p += n;
      } else {
        out += "\xEF\xBF\xBD";  // U+FFFD
        p += bad;
      }
      continue;
    }
    ++p;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += hex_digits[c >> 4];
        out += hex_digits[c & 0xF];
    }
  }
  out += '"';
}

void Writer::newline_indent() {
  out_ += '\n';
  out_.append(2 * has_member_.size(), ' ');
}

void Writer::before_value() {
  // The key already wrote the comma and indentation for this member.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (has_member_.empty()) return;  // the outermost value
  char& has = has_member_.back();
  if (has) out_ += ',';
  if (style_ == Style::indented) newline_indent();
  has = 1;
}

void Writer::key(std::string_view key) {
  before_value();  // a key stands where a value of its object would
  append_json_string(out_, key);
  out_ += style_ == Style::compact ? ":" : ": ";
  after_key_ = true;
}

void Writer::open(char bracket) {
  // Comes before the push, so that the bracket counts as a member of the outer container.
  before_value();
  out_ += bracket;
  has_member_.push_back(0);
}

void Writer::close(char bracket) {
  // Read before the pop discards it. The pop in turn precedes newline_indent, which counts open
  // containers, so the bracket lines up with its opening line.
  const bool had_member = has_member_.back() != 0;
  has_member_.pop_back();
  if (style_ == Style::indented && had_member) newline_indent();
  out_ += bracket;
}

void Writer::begin_object() { open('{'); }
void Writer::end_object() { close('}'); }
void Writer::begin_array() { open('['); }
void Writer::end_array() { close(']'); }

void Writer::null() {
  before_value();
  out_ += "null";
}

void Writer::boolean(bool value) {
  before_value();
  out_ += value ? "true" : "false";
}

void Writer::int64(std::int64_t value) {
  before_value();
  char text[24];
  out_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void Writer::uint64(std::uint64_t value) {
  before_value();
  char text[24];
  out_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void Writer::uint128(codec::uint128 value) {
  before_value();
  // The largest value has 39 digits. They come lowest first, so the buffer fills from its end, and
  // the do-while still writes one digit for 0.
  char text[40];
  char* p = text + sizeof text;
  do {
    *--p = static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  out_.append(p, text + sizeof text);
}

void Writer::float64(double value) {
  before_value();
  append_float_text(out_, value);
}

void Writer::string(std::string_view text) {
  before_value();
  append_json_string(out_, text);
}

void Writer::raw(std::string_view json) {
  before_value();
  out_ += json;
}

}  // namespace norva::codec
