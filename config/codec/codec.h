// The JSON codec of all records: reading from a parsed value (command arguments) or from JSON
// text (stored files), writing compact (results, events) or indented (stored files).
//
// Every readable or writable type T has a Codec<T> with
//   static std::string_view expected();                         // "a string", "u32", "struct X"
//   static bool read_value(const Json&, T&, Failure&);          // value road
//   static bool read_text(TextReader&, T&);                     // text road (failure in the reader)
//   static void write(Writer&, const T&);
// and, for std::optional, `static constexpr bool optional = true` (absent key reads as none).
// Provided here: std::string, bool, the 8/16/32/64-bit integers, uint128, double, Json (any value),
// std::optional<T>, std::vector<T>. Records (record.h) and integer and name codes (codes.h) get
// theirs from a short description.
//
// Failure texts are those of the record rules, e.g. "invalid type: null, expected a string",
// "invalid value: integer `-1`, expected u32", "missing field `camera`", "duplicate field `id`",
// "invalid length 36, expected struct FilterPos with 37 elements"; on the text road each is
// followed by " at line L column C". A failure never leaves a partly read record behind: the
// public functions below hand out a value only when the whole read succeeded.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/codec/failure.h"
#include "config/codec/text_reader.h"
#include "config/codec/writer.h"
#include "config/result.h"

namespace norva::codec {

using Json = nlohmann::json;

template <class T>
struct Codec;

// ---- Building blocks shared by the codecs (codec_primitives.cpp) ----

// What a parsed value is, as the failure texts name it: "null", "boolean `true`",
// "integer `5`", "floating point `1.5`", "string \"x\"", "sequence", "map".
std::string describe_value(const Json& value);
// Sets "invalid type: <found>, expected <expected>"; returns false.
bool fail_value_type(const Json& value, std::string_view expected, Failure& failure);

struct IntegerKind {
  std::string_view name;  // "u8", "i32", ...
  bool is_signed;
  std::int64_t min;
  std::uint64_t max;
};
bool read_value_integer(const Json& value, const IntegerKind& kind, std::int64_t& signed_out,
                        std::uint64_t& unsigned_out, Failure& failure);
bool read_text_integer(TextReader& in, const IntegerKind& kind, std::int64_t& signed_out,
                       std::uint64_t& unsigned_out);

bool read_value_string(const Json& value, std::string& out, Failure& failure);
bool read_text_string(TextReader& in, std::string& out);
bool read_value_bool(const Json& value, bool& out, Failure& failure);
bool read_text_bool(TextReader& in, bool& out);
bool read_value_f64(const Json& value, double& out, Failure& failure);
bool read_text_f64(TextReader& in, double& out);
bool read_value_u128(const Json& value, uint128& out, Failure& failure);
bool read_text_u128(TextReader& in, uint128& out);
bool read_text_json(TextReader& in, Json& out);
void write_json(Writer& writer, const Json& value);

// "EOF while parsing a value" at the reader's position; returns false.
bool fail_end_of_input(TextReader& in);

// ---- Codecs of the plain kinds ----

template <>
struct Codec<std::string> {
  static std::string_view expected() { return "a string"; }
  static bool read_value(const Json& v, std::string& out, Failure& f) { return read_value_string(v, out, f); }
  static bool read_text(TextReader& in, std::string& out) { return read_text_string(in, out); }
  static void write(Writer& w, const std::string& v) { w.string(v); }
};

template <>
struct Codec<bool> {
  static std::string_view expected() { return "a boolean"; }
  static bool read_value(const Json& v, bool& out, Failure& f) { return read_value_bool(v, out, f); }
  static bool read_text(TextReader& in, bool& out) { return read_text_bool(in, out); }
  static void write(Writer& w, bool v) { w.boolean(v); }
};

template <>
struct Codec<double> {
  static std::string_view expected() { return "f64"; }
  static bool read_value(const Json& v, double& out, Failure& f) { return read_value_f64(v, out, f); }
  static bool read_text(TextReader& in, double& out) { return read_text_f64(in, out); }
  static void write(Writer& w, double v) { w.float64(v); }
};

template <>
struct Codec<uint128> {
  static std::string_view expected() { return "u128"; }
  static bool read_value(const Json& v, uint128& out, Failure& f) { return read_value_u128(v, out, f); }
  static bool read_text(TextReader& in, uint128& out) { return read_text_u128(in, out); }
  static void write(Writer& w, uint128 v) { w.uint128(v); }
};

// Any JSON value, kept as it was read (objects hold each key once, the last one counting).
template <>
struct Codec<Json> {
  static std::string_view expected() { return "any valid JSON value"; }
  static bool read_value(const Json& v, Json& out, Failure&) {
    out = v;
    return true;
  }
  static bool read_text(TextReader& in, Json& out) { return read_text_json(in, out); }
  static void write(Writer& w, const Json& v) { write_json(w, v); }
};

template <class T>
constexpr IntegerKind integer_kind() {
  constexpr bool is_signed = std::is_signed_v<T>;
  constexpr std::string_view name = sizeof(T) == 1   ? (is_signed ? "i8" : "u8")
                                    : sizeof(T) == 2 ? (is_signed ? "i16" : "u16")
                                    : sizeof(T) == 4 ? (is_signed ? "i32" : "u32")
                                                     : (is_signed ? "i64" : "u64");
  return IntegerKind{name, is_signed, static_cast<std::int64_t>(std::numeric_limits<T>::min()),
                     static_cast<std::uint64_t>(std::numeric_limits<T>::max())};
}

template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
struct Codec<T> {
  static constexpr IntegerKind kind = integer_kind<T>();
  static std::string_view expected() { return kind.name; }
  static bool read_value(const Json& v, T& out, Failure& f) {
    std::int64_t s = 0;
    std::uint64_t u = 0;
    if (!read_value_integer(v, kind, s, u, f)) return false;
    out = kind.is_signed ? static_cast<T>(s) : static_cast<T>(u);
    return true;
  }
  static bool read_text(TextReader& in, T& out) {
    std::int64_t s = 0;
    std::uint64_t u = 0;
    if (!read_text_integer(in, kind, s, u)) return false;
    out = kind.is_signed ? static_cast<T>(s) : static_cast<T>(u);
    return true;
  }
  static void write(Writer& w, T v) {
    if constexpr (std::is_signed_v<T>) {
      w.int64(v);
    } else {
      w.uint64(v);
    }
  }
};

// None is an absent key or null; anything else is read as T. Written null when none.
template <class T>
struct Codec<std::optional<T>> {
  static constexpr bool optional = true;
  static std::string_view expected() { return Codec<T>::expected(); }
  static bool read_value(const Json& v, std::optional<T>& out, Failure& f) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    return Codec<T>::read_value(v, out.emplace(), f);
  }
  static bool read_text(TextReader& in, std::optional<T>& out) {
    const int c = in.peek_after_whitespace();
    if (c == TextReader::source_failed) return false;
    if (c == 'n') {
      in.advance();
      if (!in.read_literal_rest("ull")) return false;
      out.reset();
      return true;
    }
    return Codec<T>::read_text(in, out.emplace());
  }
  static void write(Writer& w, const std::optional<T>& v) {
    if (v) {
      Codec<T>::write(w, *v);
    } else {
      w.null();
    }
  }
};

// A JSON array whose every element reads as T; one bad element fails the whole list.
template <class T>
struct Codec<std::vector<T>> {
  static std::string_view expected() { return "a sequence"; }
  static bool read_value(const Json& v, std::vector<T>& out, Failure& f) {
    if (!v.is_array()) return fail_value_type(v, expected(), f);
    out.clear();
    out.reserve(v.size());
    for (const Json& element : v) {
      if (!Codec<T>::read_value(element, out.emplace_back(), f)) return false;
    }
    return true;
  }
  static bool read_text(TextReader& in, std::vector<T>& out) {
    const int c = in.peek_after_whitespace();
    if (c == TextReader::source_failed) return false;
    if (c == TextReader::end_of_input) return fail_end_of_input(in);
    if (c != '[') return in.fail_invalid_type(expected());
    if (!in.enter()) return false;
    in.advance();
    out.clear();
    bool ok = true;
    bool first = true;
    bool more = false;
    while ((ok = in.next_element(first, more)) && more) {
      if (!(ok = Codec<T>::read_text(in, out.emplace_back()))) break;
    }
    in.leave();
    return in.end_array(ok);
  }
  static void write(Writer& w, const std::vector<T>& v) {
    w.begin_array();
    for (const T& element : v) Codec<T>::write(w, element);
    w.end_array();
  }
};

template <class T>
constexpr bool is_optional_kind() {
  if constexpr (requires { Codec<T>::optional; }) {
    return Codec<T>::optional;
  } else {
    return false;
  }
}

// ---- Whole values ----

// Value road: reads T from a parsed JSON value; the failure text has no position. Argument text
// parsed with read_text<Json> keeps the number classes of the text road (-0 and integers beyond
// 64 bits are floats; a repeated key keeps its last value); Json::parse gives the same otherwise.
template <class T>
Result<T> read_value(const Json& value) {
  T out{};
  Failure failure;
  if (!Codec<T>::read_value(value, out, failure)) return make_error(std::move(failure.message));
  return out;
}

// Text road over a whole document: T, then only whitespace to the end ("trailing characters").
// On false, in.failure() says why (with its position and kind); `out` is then unspecified.
template <class T>
bool read_document(TextReader& in, T& out) {
  return Codec<T>::read_text(in, out) && in.finish();
}

// Text road over a text in memory; failure texts end with " at line L column C".
template <class T>
Result<T> read_text(std::string_view text) {
  TextReader in(text);
  T out{};
  if (!read_document(in, out)) return make_error(in.failure().text());
  return out;
}

// Opens `path` for reading: a failure of the system is given as
// "<system text> (os error <n>)" with kind io.
bool open_for_reading(const std::filesystem::path& path, std::FILE*& file, Failure& failure);

// Text road over a file, streamed through the reader's buffer. On false, `failure` says why.
template <class T>
bool read_file_into(const std::filesystem::path& path, T& out, Failure& failure) {
  std::FILE* file = nullptr;
  if (!open_for_reading(path, file, failure)) return false;
  TextReader in(file);
  const bool ok = read_document(in, out);
  std::fclose(file);
  if (!ok) failure = in.take_failure();
  return ok;
}

template <class T>
Result<T> read_file(const std::filesystem::path& path) {
  T out{};
  Failure failure;
  if (!read_file_into(path, out, failure)) return make_error(failure.text());
  return out;
}

// Command arguments: the argument `key` of `command` from the parsed argument object.
// An absent key gives none for an optional T and otherwise
// "invalid args `<key>` for command `<command>`: command <command> missing required key <key>";
// a value that does not read gives "invalid args `<key>` for command `<command>`: <reason>".
Error invalid_argument(std::string_view command, std::string_view key, std::string_view reason);
Error missing_argument(std::string_view command, std::string_view key);

template <class T>
Result<T> read_argument(const Json& args, std::string_view command, std::string_view key) {
  const Json* value = nullptr;
  if (args.is_object()) {
    const auto found = args.find(key);
    if (found != args.end()) value = &*found;
  }
  if (value == nullptr) {
    if constexpr (is_optional_kind<T>()) {
      return T{};
    } else {
      return missing_argument(command, key);
    }
  }
  T out{};
  Failure failure;
  if (!Codec<T>::read_value(*value, out, failure)) return invalid_argument(command, key, failure.message);
  return out;
}

template <class T>
void write(Writer& writer, const T& value) {
  Codec<T>::write(writer, value);
}

template <class T>
void append_compact(std::string& out, const T& value) {
  Writer writer(out, Style::compact);
  Codec<T>::write(writer, value);
}

template <class T>
void append_indented(std::string& out, const T& value) {
  Writer writer(out, Style::indented);
  Codec<T>::write(writer, value);
}

template <class T>
std::string to_compact(const T& value) {
  std::string out;
  append_compact(out, value);
  return out;
}

template <class T>
std::string to_indented(const T& value) {
  std::string out;
  append_indented(out, value);
  return out;
}

}  // namespace norva::codec
