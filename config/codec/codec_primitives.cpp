/*
 * Converts between JSON primitives and C++ values along two reading roads, and writes Json trees
 * back out. The value road takes an already parsed Json and leaves the reason for a failure in a
 * Failure; the text road pulls characters from a TextReader, which holds the failure and its
 * position itself. Both send integers through fit_unsigned and fit_signed and share the message
 * helpers, so a bad number is described in the same words on either road. Readers return false on
 * failure, and their output may be used only after true.
 */
#include <cerrno>

#include "config/codec/codec.h"
#include "config/codec/debug_quoted.h"
#include "config/codec/float_text.h"

namespace norva::codec {

// Supplies the "found" half of a type error. Scalars show their content, while containers are
// named by kind only, so the message does not grow with the size of an array or map.
std::string describe_value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded: return "null";
    case Json::value_t::boolean: return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    // Unsigned and signed integers are fetched by their own class: 18446744073709551615 read as
    // int64 would print as -1.
    case Json::value_t::number_unsigned: return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Json::value_t::number_integer: return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Json::value_t::number_float: return "floating point `" + float_text(value.get<double>()) + "`";
    case Json::value_t::string: return "string " + debug_quoted(value.get_ref<const std::string&>());
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    case Json::value_t::binary: return "byte array";
  }
  return "null";
}

namespace {

// Used when the JSON kind itself is wrong, as with 1.5 for u32. An integer outside the range, such
// as -1 for u32, goes to value_text instead.
std::string type_text(std::string_view found, std::string_view expected) {
  std::string message = "invalid type: ";
  message += found;
  message += ", expected ";
  message += expected;
  return message;
}

std::string value_text(std::string_view found, std::string_view expected) {
  std::string message = "invalid value: ";
  message += found;
  message += ", expected ";
  message += expected;
  return message;
}

// Checks a JSON integer against the kind; on failure gives the reason.
bool fit_unsigned(std::uint64_t v, const IntegerKind& kind, std::int64_t& s, std::uint64_t& u, std::string& reason) {
  // The range test comes before any cast. For i32, 2147483648 is refused here, so the cast to
  // int64 below sees only values within the kind's maximum.
  if (v > kind.max) {
    reason = value_text("integer `" + std::to_string(v) + "`", kind.name);
    return false;
  }
  // Only one of s and u is written, chosen by kind.is_signed. The caller must read that one, since
  // the other keeps its old value.
  if (kind.is_signed) {
    s = static_cast<std::int64_t>(v);
  } else {
    u = v;
  }
  return true;
}

bool fit_signed(std::int64_t v, const IntegerKind& kind, std::int64_t& s, std::uint64_t& u, std::string& reason) {
  // A signed number can still be zero or positive, and then only the upper limit matters, so it
  // takes the unsigned path. Below this line v is negative, which rules out an unsigned kind
  // whatever its minimum.
  if (v >= 0) return fit_unsigned(static_cast<std::uint64_t>(v), kind, s, u, reason);
  if (!kind.is_signed || v < kind.min) {
    reason = value_text("integer `" + std::to_string(v) + "`", kind.name);
    return false;
  }
  s = v;
  return true;
}

// Takes an int because callers pass the result of a peek before testing it for end_of_input and
// source_failed. Those two markers must therefore never equal a digit or a minus sign.
bool is_number_start(int c) { return c == '-' || (c >= '0' && c <= '9'); }

}  // namespace

// Returns false in every case so that a reader can fail in one return statement. Only the message
// is set; failure.kind stays as the caller had it.
bool fail_value_type(const Json& value, std::string_view expected, Failure& failure) {
  failure.message = type_text(describe_value(value), expected);
  return false;
}

bool fail_end_of_input(TextReader& in) { return in.fail_here("EOF while parsing a value", FailureKind::eof); }

// ---- Value road ----

bool read_value_string(const Json& value, std::string& out, Failure& failure) {
  if (!value.is_string()) return fail_value_type(value, "a string", failure);
  out = value.get_ref<const std::string&>();
  return true;
}

bool read_value_bool(const Json& value, bool& out, Failure& failure) {
  if (!value.is_boolean()) return fail_value_type(value, "a boolean", failure);
  out = value.get<bool>();
  return true;
}

// Accepts integers as well as floats, so 3 reads as 3.0. Integers above 2^53 may be rounded:
// 9007199254740993 becomes 9007199254740992.
bool read_value_f64(const Json& value, double& out, Failure& failure) {
  switch (value.type()) {
    case Json::value_t::number_unsigned: out = static_cast<double>(value.get<std::uint64_t>()); return true;
    case Json::value_t::number_integer: out = static_cast<double>(value.get<std::int64_t>()); return true;
    case Json::value_t::number_float: out = value.get<double>(); return true;
    default: return fail_value_type(value, "f64", failure);
  }
}

bool read_value_integer(const Json& value, const IntegerKind& kind, std::int64_t& s, std::uint64_t& u,
                        Failure& failure) {
  switch (value.type()) {
    case Json::value_t::number_unsigned:
      return fit_unsigned(value.get<std::uint64_t>(), kind, s, u, failure.message);
    case Json::value_t::number_integer:
      return fit_signed(value.get<std::int64_t>(), kind, s, u, failure.message);
    // Floats land here too, even whole ones: 1.0 is a type error for an integer kind, not the
    // integer 1.
    default: return fail_value_type(value, kind.name, failure);
  }
}

bool read_value_u128(const Json& value, uint128& out, Failure& failure) {
  // The accepted range ends at 64 bits although the output is wider. The kind's name still
  // matters, because it is what the error message shows as expected.
  constexpr IntegerKind kind{"u128", false, 0, UINT64_MAX};
  std::int64_t s = 0;
  std::uint64_t u = 0;
  if (!read_value_integer(value, kind, s, u, failure)) return false;
  out = u;
  return true;
}

// ---- Text road ----

bool read_text_string(TextReader& in, std::string& out) {
  const int c = in.peek_after_whitespace();
  if (c == '"') {
    // read_string starts after the opening quote, so the quote has to be consumed first.
    in.advance();
    return in.read_string(out);
  }
  // A failed source returns without a new message, unlike end of input, which is reported as an
  // error of kind eof.
  if (c == TextReader::source_failed) return false;
  if (c == TextReader::end_of_input) return fail_end_of_input(in);
  return in.fail_invalid_type("a string");
}

bool read_text_bool(TextReader& in, bool& out) {
  const int c = in.peek_after_whitespace();
  if (c == 't' || c == 'f') {
    in.advance();
    // The output is set from the first letter before the rest of the word is checked. For "tru" it
    // already holds true when the call returns false.
    out = c == 't';
    return in.read_literal_rest(out ? "rue" : "alse");
  }
  if (c == TextReader::source_failed) return false;
  if (c == TextReader::end_of_input) return fail_end_of_input(in);
  return in.fail_invalid_type("a boolean");
}

bool read_text_f64(TextReader& in, double& out) {
  const int c = in.peek_after_whitespace();
  if (is_number_start(c)) {
    TextNumber number;
    // The first character is only peeked at, not consumed, because read_number needs the leading
    // digit or minus sign.
    if (!in.read_number(number)) return false;
    switch (number.kind) {
      case TextNumber::Kind::unsigned_integer: out = static_cast<double>(number.u); break;
      case TextNumber::Kind::signed_integer: out = static_cast<double>(number.i); break;
      case TextNumber::Kind::floating: out = number.f; break;
    }
    return true;
  }
  if (c == TextReader::source_failed) return false;
  if (c == TextReader::end_of_input) return fail_end_of_input(in);
  return in.fail_invalid_type("f64");
}

bool read_text_integer(TextReader& in, const IntegerKind& kind, std::int64_t& s, std::uint64_t& u) {
  const int c = in.peek_after_whitespace();
  if (is_number_start(c)) {
    TextNumber number;
    if (!in.read_number(number)) return false;
    std::string reason;
    bool ok = false;
    switch (number.kind) {
      case TextNumber::Kind::unsigned_integer: ok = fit_unsigned(number.u, kind, s, u, reason); break;
      case TextNumber::Kind::signed_integer: ok = fit_signed(number.i, kind, s, u, reason); break;
      // Leaves ok false, so a float is refused whatever its value and only the reason has to be
      // filled in.
      case TextNumber::Kind::floating:
        reason = type_text("floating point `" + float_text(number.f) + "`", kind.name);
        break;
    }
    // The number has been consumed by now, so the position lies behind it: in {"count":-1} the
    // number fills columns 10 and 11, and the error names column 12.
    return ok || in.fail_data_here(std::move(reason));
  }
  if (c == TextReader::source_failed) return false;
  if (c == TextReader::end_of_input) return fail_end_of_input(in);
  return in.fail_invalid_type(kind.name);
}

bool read_text_u128(TextReader& in, uint128& out) {
  constexpr IntegerKind kind{"u128", false, 0, UINT64_MAX};
  std::int64_t s = 0;
  std::uint64_t u = 0;
  if (!read_text_integer(in, kind, s, u)) return false;
  out = u;
  return true;
}

// Builds a Json tree by calling itself for each element and member. A container that fails halfway
// leaves the part read so far in the output.
bool read_text_json(TextReader& in, Json& out) {
  const int c = in.peek_after_whitespace();
  switch (c) {
    case TextReader::source_failed: return false;
    case TextReader::end_of_input: return fail_end_of_input(in);
    case 'n': in.advance(); out = nullptr; return in.read_literal_rest("ull");
    case 't': in.advance(); out = true; return in.read_literal_rest("rue");
    case 'f': in.advance(); out = false; return in.read_literal_rest("alse");
    case '"': {
      in.advance();
      std::string text;
      if (!in.read_string(text)) return false;
      out = std::move(text);
      return true;
    }
    case '[': {
      // enter counts one nesting level and can refuse it, which is what bounds the recursion. It
      // runs before advance, and a refused level is not paired with leave.
      if (!in.enter()) return false;
      in.advance();
      out = Json::array();
      bool ok = true;
      bool first = true;
      bool more = false;
      // ok and more answer different questions: ok false means failure, more false means the array
      // has ended. An element that fails also clears ok before the break, so ok alone tells the
      // two exits apart afterwards.
      while ((ok = in.next_element(first, more)) && more) {
        Json element;
        if (!(ok = read_text_json(in, element))) break;
        out.push_back(std::move(element));
      }
      // Runs on success and failure alike to balance enter. The outcome then goes to end_array,
      // which gives the final result.
      in.leave();
      return in.end_array(ok);
    }
    case '{': {
      if (!in.enter()) return false;
      in.advance();
      out = Json::object();
      bool ok = true;
      bool first = true;
      bool more = false;
      while ((ok = in.next_member(first, more)) && more) {
        std::string key;
        // No advance is needed before read_string here, unlike for a string value, because
        // next_member has already passed the key's opening quote.
        if (!(ok = in.read_string(key) && in.read_colon())) break;
        Json member;
        if (!(ok = read_text_json(in, member))) break;
        // Assignment replaces an earlier member of the same name, so {"c":-5,"c":7} keeps 7.
        out[key] = std::move(member);
      }
      in.leave();
      return in.end_object(ok);
    }
    default: break;
  }
  if (is_number_start(c)) {
    TextNumber number;
    if (!in.read_number(number)) return false;
    // Each class is stored as its own Json number type, so a later read_value_integer can still
    // tell 1 from 1.0.
    switch (number.kind) {
      case TextNumber::Kind::unsigned_integer: out = number.u; break;
      case TextNumber::Kind::signed_integer: out = number.i; break;
      case TextNumber::Kind::floating: out = number.f; break;
    }
    return true;
  }
  return in.fail_here("expected value", FailureKind::syntax);
}

void write_json(Writer& writer, const Json& value) {
  switch (value.type()) {
    // JSON has no form for binary or discarded values, so both are written as null.
    case Json::value_t::null:
    case Json::value_t::discarded:
    case Json::value_t::binary: writer.null(); return;
    case Json::value_t::boolean: writer.boolean(value.get<bool>()); return;
    case Json::value_t::number_unsigned: writer.uint64(value.get<std::uint64_t>()); return;
    case Json::value_t::number_integer: writer.int64(value.get<std::int64_t>()); return;
    case Json::value_t::number_float: writer.float64(value.get<double>()); return;
    case Json::value_t::string: writer.string(value.get_ref<const std::string&>()); return;
    case Json::value_t::array:
      writer.begin_array();
      for (const Json& element : value) write_json(writer, element);
      writer.end_array();
      return;
    case Json::value_t::object:
      writer.begin_object();
      // Uses iterators because a range-based loop over a Json object yields the values without
      // their keys.
      for (auto it = value.begin(); it != value.end(); ++it) {
        writer.key(it.key());
        write_json(writer, it.value());
      }
      writer.end_object();
      return;
  }
}

// ---- Files and command arguments ----

bool open_for_reading(const std::filesystem::path& path, std::FILE*& file, Failure& failure) {
  // On success the caller owns the open file and must close it. Binary mode keeps the bytes
  // unchanged, and errno is read directly after the failed call, before another call can overwrite
  // it.
  file = std::fopen(path.c_str(), "rb");
  if (file != nullptr) return true;
  failure = io_failure(errno);
  return false;
}

Error invalid_argument(std::string_view command, std::string_view key, std::string_view reason) {
  std::string text = "invalid args `";
  text += key;
  text += "` for command `";
  text += command;
  text += "`: ";
  text += reason;
  return Error{std::move(text)};
}

// The key appears twice in the result, once in the frame added by invalid_argument and once in the
// reason built here.
Error missing_argument(std::string_view command, std::string_view key) {
  std::string reason = "command ";
  reason += command;
  reason += " missing required key ";
  reason += key;
  return invalid_argument(command, key, reason);
}

}  // namespace norva::codec
