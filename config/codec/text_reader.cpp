/*
 * Turns JSON bytes, from memory or from a refilled file buffer, into decoded tokens or a failure
 * with its line and column. One cursor, `cur_`, moves through the current block: peeking looks at
 * its byte without moving it, and refill() brings the next block when the cursor reaches `end_`.
 * Callers peek past whitespace, advance over the byte they recognise and then read the rest of the
 * token, so strings and keys start after their opening quote, while numbers start at their first
 * byte. A false result means that `failure_` holds the reason, and it is passed up through the
 * callers.
 */
#include "config/codec/text_reader.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "config/codec/debug_quoted.h"
#include "config/codec/float_text.h"
#include "config/codec/utf8.h"

namespace norva::codec {

namespace {

constexpr bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Takes an int so that results of next_byte() fit unchanged; -1 marks a byte that is no hex digit.
// For 'c' the result is 99 - 97 + 10 = 12.
int hex_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// `file_` stays null here, so refill() returns false at once and reaching `end_` is the end of the
// input.
TextReader::TextReader(std::string_view text)
    : begin_(text.data()), cur_(text.data()), end_(text.data() + text.size()) {}

TextReader::TextReader(std::FILE* file, std::size_t buffer_size) : file_(file) {
  // A size of zero becomes one byte, because fread asked for zero bytes returns 0 and refill()
  // would take that for the end of the file.
  buffer_.resize(buffer_size == 0 ? 1 : buffer_size);
  // Three equal pointers mean that nothing is buffered yet, so the first read goes through
  // refill().
  begin_ = cur_ = end_ = buffer_.data();
}

// Called when cur_ == end_: true when more bytes came; false at the end or on a failure of the
// source (then the failure is set).
bool TextReader::refill() {
  if (file_ == nullptr) return false;
  // The finished block is counted before the pointers are reset, so that offset() runs on across
  // blocks. With full blocks of 4 bytes, the second refill moves `base_` from 0 to 4 and the third
  // to 8.
  base_ += static_cast<std::uint64_t>(end_ - begin_);
  const std::size_t n = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  begin_ = cur_ = buffer_.data();
  end_ = begin_ + n;
  // A read that brought some bytes is used first, whatever stopped it. After a failure or the end,
  // `file_` is dropped so that later calls do not read again; input_ended() then tells the two
  // cases apart by the stored failure.
  if (n == 0 && std::ferror(file_)) {
    failure_ = io_failure(errno == 0 ? EIO : errno);
    file_ = nullptr;
    return false;
  }
  if (n == 0) file_ = nullptr;
  return n != 0;
}

int TextReader::input_ended() {
  // No byte lies under the cursor any more, so place_failure() must not add one to the column for
  // it.
  peeked_ = false;
  return failure_.kind == FailureKind::io && !failure_.message.empty() ? source_failed : end_of_input;
}

int TextReader::peek_slow() {
  if (cur_ == end_ && !refill()) return input_ended();
  peeked_ = true;
  // The unsigned cast keeps bytes apart from the negative results: as a signed char, 0xFF would
  // come out as -1, which is end_of_input.
  return static_cast<unsigned char>(*cur_);
}

int TextReader::next_byte() {
  if (cur_ == end_ && !refill()) return input_ended();
  const unsigned char c = static_cast<unsigned char>(*cur_++);
  peeked_ = false;
  // This comes after the cursor has moved, so `line_start_` becomes the offset of the byte behind
  // the newline.
  if (c == '\n') consumed_newline();
  return c;
}

int TextReader::peek_after_whitespace() {
  for (;;) {
    if (cur_ == end_ && !refill()) return input_ended();
    const unsigned char c = static_cast<unsigned char>(*cur_);
    if (c == ' ' || c == '\t' || c == '\r') {
      ++cur_;
    } else if (c == '\n') {
      ++cur_;
      consumed_newline();
    } else {
      peeked_ = true;
      return c;
    }
  }
}

void TextReader::place_failure() {
  if (failure_.has_position()) return;
  // A peeked byte counts as read. A peeked newline therefore puts the failure at column 0 of the
  // next line, although `line_` has not been raised yet.
  if (peeked_ && cur_ != end_ && *cur_ == '\n') {
    failure_.line = line_ + 1;
    failure_.column = 0;
  } else {
    failure_.line = line_;
    // In `[1 x` the `x` is peeked at offset 3, which gives column 3 + 1 - 0 = 4, the same as if
    // next_byte() had consumed it.
    failure_.column = offset() + (peeked_ ? 1 : 0) - line_start_;
  }
}

bool TextReader::fail_here(std::string_view message, FailureKind kind) {
  failure_ = Failure{std::string(message), 0, 0, kind};
  place_failure();
  return false;
}

bool TextReader::fail_data(std::string message) {
  failure_ = Failure{std::move(message), 0, 0, FailureKind::data};
  return false;
}

bool TextReader::fail_data_here(std::string message) {
  failure_ = Failure{std::move(message), 0, 0, FailureKind::data};
  place_failure();
  return false;
}

bool is_json_text(std::string_view text) {
  TextReader reader(text);
  // The value is skipped and not decoded, so a string with an unpaired surrogate escape still
  // passes here, while read_string() refuses it.
  return reader.skip_value() && reader.finish();
}

bool TextReader::finish() {
  const int c = peek_after_whitespace();
  if (c == end_of_input) return true;
  if (c == source_failed) return false;
  return fail_here("trailing characters", FailureKind::syntax);
}

bool TextReader::enter() {
  // Counting down from 128, the 127th nested call leaves 1 and passes; the 128th reaches 0 and
  // fails. The failing call takes its own step back, since leave() pairs only with a successful
  // enter().
  if (--remaining_depth_ == 0) {
    ++remaining_depth_;
    return fail_here("recursion limit exceeded", FailureKind::syntax);
  }
  return true;
}

bool TextReader::read_literal_rest(std::string_view rest) {
  for (const char expected : rest) {
    const int c = next_byte();
    if (c == source_failed) return false;
    if (c == end_of_input) return fail_here("EOF while parsing a value", FailureKind::eof);
    if (c != static_cast<unsigned char>(expected)) return fail_here("expected ident", FailureKind::syntax);
  }
  return true;
}

// ---- Strings ----

bool TextReader::read_hex4(std::uint16_t& value) {
  int bytes[4];
  // All four bytes are taken before any is judged. Input that ends inside the escape is thus
  // reported as such even after a bad digit, and "invalid escape" is placed behind the fourth
  // byte.
  for (int& b : bytes) {
    b = next_byte();
    if (b == source_failed) return false;
    if (b == end_of_input) return fail_here("EOF while parsing a string", FailureKind::eof);
  }
  value = 0;
  for (const int b : bytes) {
    const int h = hex_value(b);
    if (h < 0) return fail_here("invalid escape", FailureKind::syntax);
    // The digits 00e9 give 0, 0, 14 and then 14 * 16 + 9 = 233.
    value = static_cast<std::uint16_t>(value * 16 + h);
  }
  return true;
}

bool TextReader::read_escape(std::string& out, bool validate) {
  const int c = next_byte();
  if (c == source_failed) return false;
  if (c == end_of_input) return fail_here("EOF while parsing a string", FailureKind::eof);
  switch (c) {
    case '"': out += '"'; return true;
    case '\\': out += '\\'; return true;
    case '/': out += '/'; return true;
    case 'b': out += '\b'; return true;
    case 'f': out += '\f'; return true;
    case 'n': out += '\n'; return true;
    case 'r': out += '\r'; return true;
    case 't': out += '\t'; return true;
    case 'u': break;
    default: return fail_here("invalid escape", FailureKind::syntax);
  }
  std::uint16_t n = 0;
  if (!read_hex4(n)) return false;
  if (!validate) return true;  // skipped strings only check the form of their escapes
  if (n >= 0xDC00 && n <= 0xDFFF) return fail_here("lone leading surrogate in hex escape", FailureKind::syntax);
  // Trailing surrogates were refused above, so what lies outside the leading range D800 to DBFF is
  // a whole code point by itself.
  if (n < 0xD800 || n > 0xDBFF) {
    utf8::append_code_point(out, n);
    return true;
  }
  // A leading surrogate: "\u" and a trailing one must follow.
  for (const char expected : {'\\', 'u'}) {
    const int p = peek_slow();
    if (p == source_failed) return false;
    if (p == end_of_input) return fail_here("EOF while parsing a string", FailureKind::eof);
    next_byte();
    if (p != expected) return fail_here("unexpected end of hex escape", FailureKind::syntax);
  }
  std::uint16_t n2 = 0;
  if (!read_hex4(n2)) return false;
  if (n2 < 0xDC00 || n2 > 0xDFFF) return fail_here("lone leading surrogate in hex escape", FailureKind::syntax);
  // Each surrogate carries ten bits. For D83D and DE00 this is (0x3D << 10) | 0x200 = 0xF600, and
  // adding 0x10000 gives U+1F600.
  utf8::append_code_point(out, ((static_cast<std::uint32_t>(n - 0xD800) << 10) | (n2 - 0xDC00u)) + 0x10000u);
  return true;
}

// Moves over runs of plain bytes and stops at a quote, a backslash or a control byte. Without
// `validate` the runs are not copied and neither UTF-8 nor surrogate pairs are checked.
bool TextReader::read_string_slow(std::string& out, bool validate) {
  for (;;) {
    const char* run = cur_;
    while (cur_ != end_) {
      const unsigned char c = static_cast<unsigned char>(*cur_);
      if (c == '"' || c == '\\' || c < 0x20) break;
      ++cur_;
    }
    // The run has to be copied before refill(), which overwrites the buffer that `run` points
    // into.
    if (validate) out.append(run, cur_);
    if (cur_ == end_) {
      if (!refill()) {
        if (input_ended() == source_failed) return false;
        return fail_here("EOF while parsing a string", FailureKind::eof);
      }
      continue;
    }
    const int c = next_byte();
    if (c == '"') break;
    if (c == '\\') {
      if (!read_escape(out, validate)) return false;
      continue;
    }
    return fail_here("control character (\\u0000-\\u001F) found while parsing a string", FailureKind::syntax);
  }
  // The check waits for the whole string because a refill may cut a multi-byte sequence between
  // two runs.
  if (validate && !utf8::is_valid(out)) return fail_here("invalid unicode code point", FailureKind::syntax);
  return true;
}

bool TextReader::read_string(std::string& out) {
  out.clear();
  peeked_ = false;
  return read_string_slow(out, true);
}

bool TextReader::skip_string() {
  peeked_ = false;
  return read_string_slow(scratch_, false);
}

bool TextReader::read_key(std::string_view& key) {
  peeked_ = false;
  // Most keys are plain ASCII and lie whole in the buffer: hand out a view of it.
  const char* p = cur_;
  // `cur_` moves only once the closing quote is found, so after a break the slow path reads the
  // key again from its first byte. Newlines need no counting here, since a byte below 0x20 ends
  // the scan.
  while (p != end_) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"') {
      key = std::string_view(cur_, static_cast<std::size_t>(p - cur_));
      cur_ = p + 1;
      return true;
    }
    if (c == '\\' || c < 0x20 || c >= 0x80) break;
    ++p;
  }
  // A key with escapes, with non-ASCII bytes or cut by the end of the block is built in
  // `scratch_`. Numbers and skipped strings use the same buffer, so the key must be used or copied
  // before them.
  scratch_.clear();
  if (!read_string_slow(scratch_, true)) return false;
  key = scratch_;
  return true;
}

// ---- Numbers ----

bool TextReader::read_number(TextNumber& number) {
  bool negative = false;
  int c = next_byte();
  if (c == '-') {
    negative = true;
    c = next_byte();
  }
  if (c == source_failed) return false;
  if (c == end_of_input) return fail_here("EOF while parsing a value", FailureKind::eof);
  if (!is_digit(c)) return fail_here("invalid number", FailureKind::syntax);

  std::uint64_t significand = static_cast<std::uint64_t>(c - '0');
  std::string& text = scratch_;
  text.clear();
  bool is_float = false;
  int p = peek_slow();
  // A leading zero must stand alone: `01` fails, while `0` and `0.5` go on.
  if (c == '0') {
    if (is_digit(p)) return fail_here("invalid number", FailureKind::syntax);
  } else {
    while (is_digit(p)) {
      const auto digit = static_cast<std::uint64_t>(p - '0');
      // Tests for overflow before multiplying. After 1844674407370955161 a digit 5 still fits and
      // gives the largest 64-bit value; a digit 6 lowers the limit to 1844674407370955160 and
      // switches to a float.
      if (significand > (UINT64_MAX - digit) / 10) {
        // Beyond 64 bits: the number is read as a float from its whole text.
        is_float = true;
        // Turns the digits gathered so far back into text; a 64-bit value has at most 20 of them,
        // so 24 bytes are enough.
        char digits[24];
        text.assign(digits, std::to_chars(digits, digits + sizeof digits, significand).ptr);
        while (is_digit(p)) {
          text += static_cast<char>(p);
          advance();
          p = peek_slow();
        }
        break;
      }
      significand = significand * 10 + digit;
      advance();
      p = peek_slow();
    }
  }
  if (p == '.' || p == 'e' || p == 'E') {
    if (!is_float) {
      char digits[24];
      text.assign(digits, std::to_chars(digits, digits + sizeof digits, significand).ptr);
      is_float = true;
    }
    if (p == '.') {
      text += '.';
      advance();
      p = peek_slow();
      bool any = false;
      while (is_digit(p)) {
        any = true;
        text += static_cast<char>(p);
        advance();
        p = peek_slow();
      }
      if (!any) {
        if (p == source_failed) return false;
        if (p == end_of_input) return fail_here("EOF while parsing a value", FailureKind::eof);
        return fail_here("invalid number", FailureKind::syntax);
      }
    }
    if (p == 'e' || p == 'E') {
      text += 'e';
      advance();
      p = peek_slow();
      if (p == '+' || p == '-') {
        text += static_cast<char>(p);
        advance();
      }
      const int first = next_byte();
      if (first == source_failed) return false;
      if (first == end_of_input) return fail_here("EOF while parsing a value", FailureKind::eof);
      if (!is_digit(first)) return fail_here("invalid number", FailureKind::syntax);
      text += static_cast<char>(first);
      p = peek_slow();
      while (is_digit(p)) {
        text += static_cast<char>(p);
        advance();
        p = peek_slow();
      }
    }
  }
  // A source failure also ends the digit loops. Without this test, a number cut short by it would
  // be returned as if it were whole.
  if (p == source_failed) return false;

  if (!is_float) {
    if (!negative) {
      number.kind = TextNumber::Kind::unsigned_integer;
      // An unsigned result covers the full 64-bit range, so a value above the signed maximum is
      // still exact.
      number.u = significand;
    } else if (significand == 0 || significand > (std::uint64_t{1} << 63)) {
      // "-0" becomes a float because an integer cannot keep its sign, and magnitudes above 2^63 do
      // not fit a signed 64-bit integer.
      number.kind = TextNumber::Kind::floating;
      number.f = -static_cast<double>(significand);
    } else {
      number.kind = TextNumber::Kind::signed_integer;
      // The unsigned subtraction wraps instead of overflowing: 5 becomes 2^64 - 5, which casts to
      // -5, and 2^63 becomes the smallest signed value.
      number.i = static_cast<std::int64_t>(0 - significand);
    }
    return true;
  }
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reports too large and too small numbers with the same code, so strtod tells them
  // apart: 1e400 gives HUGE_VAL and fails, 1e-400 gives 0 and is accepted.
  if (result.ec == std::errc::result_out_of_range) {
    // Overflow fails; underflow reads as zero (or the nearest subnormal).
    value = std::strtod(text.c_str(), nullptr);
    if (value == HUGE_VAL) return fail_here("number out of range", FailureKind::syntax);
  }
  number.kind = TextNumber::Kind::floating;
  number.f = negative ? -value : value;
  return true;
}

// ---- Containers ----

bool TextReader::next_element(bool& first, bool& more) {
  int c = peek_after_whitespace();
  if (c == source_failed) return false;
  if (c == end_of_input) return fail_here("EOF while parsing a list", FailureKind::eof);
  if (c == ']') {
    more = false;
    return true;
  }
  if (first) {
    first = false;
    more = true;
    return true;
  }
  if (c != ',') return fail_here("expected `,` or `]`", FailureKind::syntax);
  advance();
  c = peek_after_whitespace();
  if (c == ']') return fail_here("trailing comma", FailureKind::syntax);
  if (c == source_failed) return false;
  if (c == end_of_input) return fail_here("EOF while parsing a value", FailureKind::eof);
  more = true;
  return true;
}

bool TextReader::next_member(bool& first, bool& more) {
  int c = peek_after_whitespace();
  if (c == '}') {
    more = false;
    return true;
  }
  // A comma before the first member is not taken as a separator: `{,` goes through the `first`
  // branch below and fails with "key must be a string".
  if (c == ',' && !first) {
    advance();
    c = peek_after_whitespace();
  } else if (c == source_failed) {
    return false;
  } else if (c == end_of_input) {
    return fail_here("EOF while parsing an object", FailureKind::eof);
  } else if (first) {
    first = false;
  } else {
    return fail_here("expected `,` or `}`", FailureKind::syntax);
  }
  if (c != '"') {
    if (c == '}') return fail_here("trailing comma", FailureKind::syntax);
    if (c == source_failed) return false;
    if (c == end_of_input) return fail_here("EOF while parsing a value", FailureKind::eof);
    return fail_here("key must be a string", FailureKind::syntax);
  }
  advance();
  more = true;
  return true;
}

bool TextReader::read_colon() {
  const int c = peek_after_whitespace();
  if (c == ':') {
    advance();
    return true;
  }
  if (c == source_failed) return false;
  if (c == end_of_input) return fail_here("EOF while parsing an object", FailureKind::eof);
  return fail_here("expected `:`", FailureKind::syntax);
}

bool TextReader::end_object(bool ok) {
  if (!ok) {
    if (!failure_.has_position()) {
      // The failure is set aside because peeking may store a source failure in `failure_`. Putting
      // it back keeps the earlier one, now placed behind the next byte that is not whitespace.
      Failure kept = std::move(failure_);
      peek_after_whitespace();
      failure_ = std::move(kept);
      place_failure();
    }
    return false;
  }
  const int c = peek_after_whitespace();
  if (c == '}') {
    advance();
    return true;
  }
  if (c == source_failed) return false;
  if (c == ',') return fail_here("trailing comma", FailureKind::syntax);
  if (c == end_of_input) return fail_here("EOF while parsing an object", FailureKind::eof);
  return fail_here("trailing characters", FailureKind::syntax);
}

bool TextReader::end_array(bool ok) {
  if (!ok) {
    if (!failure_.has_position()) {
      // As the reader's end of a list would: a comma is passed over to the next element.
      Failure kept = std::move(failure_);
      // If `true` in `[true, 5]` was read and refused without a position, the cursor stops at the
      // `5`, at offset 7, and the failure gets column 8.
      if (peek_after_whitespace() == ',') {
        advance();
        peek_after_whitespace();
      }
      failure_ = std::move(kept);
      place_failure();
    }
    return false;
  }
  int c = peek_after_whitespace();
  if (c == ']') {
    advance();
    return true;
  }
  if (c == source_failed) return false;
  if (c == end_of_input) return fail_here("EOF while parsing a list", FailureKind::eof);
  if (c == ',') {
    advance();
    c = peek_after_whitespace();
    if (c == source_failed) return false;
    if (c == ']') return fail_here("trailing comma", FailureKind::syntax);
  }
  return fail_here("trailing characters", FailureKind::syntax);
}

// ---- Skipping ----

bool TextReader::skip_value() {
  const int c = peek_after_whitespace();
  switch (c) {
    case source_failed: return false;
    case end_of_input: return fail_here("EOF while parsing a value", FailureKind::eof);
    case 'n': advance(); return read_literal_rest("ull");
    case 't': advance(); return read_literal_rest("rue");
    case 'f': advance(); return read_literal_rest("alse");
    case '"': advance(); return skip_string();
    case '[': return skip_container(']');
    case '{': return skip_container('}');
    default:
      if (c == '-' || is_digit(c)) {
        // A skipped number is only checked for its form, not for its range.
        TextNumber ignored;
        if (read_number(ignored)) return true;
        // The failure is recognised by its text, so this must match the message in read_number().
        // By then the whole number has been consumed, and clearing the failure lets skipping go on
        // behind it.
        if (failure_.message != "number out of range") return false;
        failure_ = Failure{};
        return true;
      }
      return fail_here("expected value", FailureKind::syntax);
  }
}

// Skips a list or an object whose opening byte was peeked, through its closing byte `close`.
// Unlike the record readers, a comma before the closing byte fails as a missing value or key.
bool TextReader::skip_container(char close) {
  const bool is_object = close == '}';
  const std::string_view eof_text = is_object ? "EOF while parsing an object" : "EOF while parsing a list";
  // Recursion through skip_value() is bounded by this call. It comes before the opening byte is
  // consumed, as enter() expects.
  if (!enter()) return false;
  advance();
  int c = peek_after_whitespace();
  if (c == close) {
    advance();
    leave();
    return true;
  }
  for (;;) {
    if (c == source_failed) return false;
    if (c == end_of_input) return fail_here(eof_text, FailureKind::eof);
    if (is_object) {
      if (c != '"') return fail_here("key must be a string", FailureKind::syntax);
      advance();
      if (!skip_string() || !read_colon()) return false;
    }
    // In `[1,]` the bracket after the comma arrives here and fails with "expected value"; in
    // `{"a":1,}` the brace fails the key test above.
    if (!skip_value()) return false;
    c = peek_after_whitespace();
    if (c == close) break;
    if (c == source_failed) return false;
    if (c == end_of_input) return fail_here(eof_text, FailureKind::eof);
    if (c != ',') return fail_here(is_object ? "expected `,` or `}`" : "expected `,` or `]`", FailureKind::syntax);
    advance();
    c = peek_after_whitespace();
  }
  advance();
  leave();
  return true;
}

// ---- Invalid types ----

bool TextReader::describe_value(std::string& found) {
  const int c = peek_slow();
  switch (c) {
    case 'n': advance(); if (!read_literal_rest("ull")) return false; found = "null"; return true;
    case 't': advance(); if (!read_literal_rest("rue")) return false; found = "boolean `true`"; return true;
    case 'f': advance(); if (!read_literal_rest("alse")) return false; found = "boolean `false`"; return true;
    case '[': found = "sequence"; return true;
    case '{': found = "map"; return true;
    case '"': {
      advance();
      std::string text;
      if (!read_string(text)) return false;
      found = "string " + debug_quoted(text);
      return true;
    }
    default: break;
  }
  if (c == '-' || is_digit(c)) {
    TextNumber number;
    if (!read_number(number)) return false;
    switch (number.kind) {
      case TextNumber::Kind::unsigned_integer: found = "integer `" + std::to_string(number.u) + "`"; break;
      case TextNumber::Kind::signed_integer: found = "integer `" + std::to_string(number.i) + "`"; break;
      case TextNumber::Kind::floating: found = "floating point `" + float_text(number.f) + "`"; break;
    }
    return true;
  }
  if (c == source_failed) return false;
  if (c == end_of_input) return fail_here("EOF while parsing a value", FailureKind::eof);
  return fail_here("expected value", FailureKind::syntax);
}

bool TextReader::fail_invalid_type(std::string_view expected) {
  std::string found;
  // A malformed value keeps its own failure: `tru` at the end of the input reports the end of
  // input, not an invalid type.
  if (!describe_value(found)) return false;
  std::string message = "invalid type: ";
  message += found;
  message += ", expected ";
  message += expected;
  return fail_data_here(std::move(message));
}

}  // namespace norva::codec
