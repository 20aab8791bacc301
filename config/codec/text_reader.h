// The streaming JSON text reader that stored records are read through.
//
// It reads bytes from a text in memory or from a file through an 8192-byte buffer and keeps the
// line (from 1) and the column (bytes of the line pulled so far, from 0) for failure texts. The
// record readers of codec.h drive it token by token and build records directly; values of keys
// that match no field are parsed and dropped. Objects and arrays nest at most 127 levels deep.
// A reader stops at its first failure, which stays available through failure().
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "config/codec/failure.h"

namespace norva::codec {

// A JSON number as the text gave it: an integer that fits 64 bits keeps its sign class; any
// number with a fraction or an exponent, an integer beyond 64 bits and "-0" are floats.
struct TextNumber {
  enum class Kind : std::uint8_t { unsigned_integer, signed_integer, floating } kind{};
  std::uint64_t u = 0;  // unsigned_integer
  std::int64_t i = 0;   // signed_integer (always negative)
  double f = 0;         // floating
};

// Whether `text` holds one JSON value and nothing after it, nested at most as deep as a reader
// allows, without building it. Only the form is checked: the bytes inside strings are checked when
// a reader decodes them.
bool is_json_text(std::string_view text);

class TextReader {
 public:
  static constexpr int end_of_input = -1;
  static constexpr int source_failed = -2;

  // Reads the bytes of `text`, which must outlive the reader.
  explicit TextReader(std::string_view text);
  // Reads `file` from its current position through a buffer (8192 bytes unless given); the
  // caller closes the file.
  explicit TextReader(std::FILE* file, std::size_t buffer_size = 8192);

  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  const Failure& failure() const { return failure_; }
  Failure take_failure() { return std::move(failure_); }

  // After the document's value: only whitespace may follow ("trailing characters").
  bool finish();

  // ---- Token primitives for the record readers (codec.h) ----

  // Skips space, tab, line feed and carriage return; returns the next byte without consuming it
  // (it counts as read for positions), end_of_input, or source_failed (the failure is set).
  int peek_after_whitespace();
  // Consumes the byte returned by the last peek.
  void advance() {
    ++cur_;
    peeked_ = false;
  }

  // Reads a string after its opening quote into `out` (escapes decoded, UTF-8 checked).
  bool read_string(std::string& out);
  // Reads a string key after its opening quote; the view stays valid until the next read.
  bool read_key(std::string_view& key);
  // Reads a number whose first byte ('-' or a digit) was peeked.
  bool read_number(TextNumber& number);
  // Consumes the remaining letters of a literal whose first letter was consumed ("ull" of null).
  bool read_literal_rest(std::string_view rest);
  // Parses and drops one value of any kind (nesting counts against the limit).
  bool skip_value();

  // Enters an object or array whose opening byte was peeked (not consumed): fails with
  // "recursion limit exceeded" at the 128th level. Every successful enter() needs a leave().
  bool enter();
  void leave() { ++remaining_depth_; }

  // Ends an object whose members were read (`ok`) or whose reading failed (!ok): like the
  // reader's own end of an object, then places a failure that has no position yet.
  bool end_object(bool ok);
  // The same for an array (after its elements: "]" ends it; "," then "]" is "trailing comma";
  // anything else "trailing characters").
  bool end_array(bool ok);
  // Before the next element of an array: true and `more` tells whether one follows.
  bool next_element(bool& first, bool& more);
  // Before the next member of an object: true and `more` tells whether one follows; when one
  // does, the opening quote of its key is consumed ("," then "}" is "trailing comma").
  bool next_member(bool& first, bool& more);
  // After a member's key: consumes the ":" that must follow.
  bool read_colon();

  // Describes the value at the cursor ("null", "boolean `true`", "integer `5`", "floating point
  // `1.5`", "string \"x\"", "sequence", "map") and fails with
  // "invalid type: <found>, expected <expected>", consuming the value (not a container).
  bool fail_invalid_type(std::string_view expected);
  // A failure placed at the current position (syntax and end-of-input texts of the reader).
  bool fail_here(std::string_view message, FailureKind kind);
  // A data failure without a position yet; the enclosing object or array places it.
  bool fail_data(std::string message);
  // A data failure placed at once at the current position.
  bool fail_data_here(std::string message);

  // Places a failure that has no position yet at the current position.
  void place_failure();

 private:
  bool refill();
  // After refill() brought nothing: source_failed when the source failed, else end_of_input.
  int input_ended();
  int peek_slow();
  int next_byte();
  bool read_string_slow(std::string& out, bool validate);
  bool read_escape(std::string& out, bool validate);
  bool read_hex4(std::uint16_t& value);
  bool skip_string();
  bool skip_container(char close);
  bool describe_value(std::string& found);
  void consumed_newline() {
    ++line_;
    line_start_ = offset();
  }
  std::uint64_t offset() const { return base_ + static_cast<std::uint64_t>(cur_ - begin_); }

  const char* begin_ = nullptr;
  const char* cur_ = nullptr;
  const char* end_ = nullptr;
  std::FILE* file_ = nullptr;
  std::uint64_t base_ = 0;        // offset of begin_ in the whole input
  std::uint64_t line_ = 1;
  std::uint64_t line_start_ = 0;  // offset of the current line's first byte
  bool peeked_ = false;           // the byte at cur_ has been looked at
  int remaining_depth_ = 128;
  Failure failure_;
  std::string scratch_;
  std::string buffer_;
};

}  // namespace norva::codec
