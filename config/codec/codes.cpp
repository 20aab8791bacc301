/*
 * Builds the failure texts for closed sets of codes and names, and reads the two shapes a name may
 * take: a bare string, or an object with the name as its single key and null as its value. The
 * value road inspects a parsed Json and puts its text in a Failure, while the text road pulls
 * characters from a TextReader and reports through it. Both roads look the name up in the given
 * list and hand back its place there, which the caller turns into an enum value.
 */
#include "config/codec/codes.h"

namespace norva::codec {

std::string invalid_code_text(unsigned value, std::span<const std::uint8_t> values) {
  std::string text = "invalid value: " + std::to_string(value) + ", expected ";
  if (values.size() == 2) {
    text += std::to_string(values[0]) + " or " + std::to_string(values[1]);
    return text;
  }
  // A single value gets no lead-in, so value 4 against {1} gives "invalid value: 4, expected 1".
  if (values.size() > 2) text += "one of: ";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(values[i]);
  }
  return text;
}

std::string unknown_variant_text(std::string_view name, std::span<const std::string_view> names) {
  std::string text = "unknown variant `";
  text += name;
  text += "`, ";
  if (names.empty()) return text + "there are no variants";
  text += "expected ";
  auto quoted = [](std::string_view n) { return "`" + std::string(n) + "`"; };
  if (names.size() == 1) return text + quoted(names[0]);
  if (names.size() == 2) return text + quoted(names[0]) + " or " + quoted(names[1]);
  text += "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ", ";
    text += quoted(names[i]);
  }
  return text;
}

// The bound in the return line must agree with `values`, which only feeds the failure text. `code`
// is filled before the check, so a rejected 7 is still in it when this returns false.
bool parse_two_value_code(TextReader& in, std::uint8_t& code) {
  static constexpr std::array<std::uint8_t, 2> values{0, 1};
  if (!Codec<std::uint8_t>::read_text(in, code)) return false;
  return code <= 1 || in.fail_data(invalid_code_text(code, values));
}

namespace {

// Exact, case-sensitive comparison; the first match wins, and `index` is left alone when nothing
// matches.
bool find_name(std::string_view name, std::span<const std::string_view> names, std::size_t& index) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) {
      index = i;
      return true;
    }
  }
  return false;
}

}  // namespace

bool read_value_variant(const Json& value, std::span<const std::string_view> names, std::size_t& index,
                        Failure& failure) {
  if (value.is_string()) {
    const auto& name = value.get_ref<const std::string&>();
    if (find_name(name, names, index)) return true;
    failure.message = unknown_variant_text(name, names);
    return false;
  }
  if (value.is_object()) {
    // Checked before begin() is used, since an empty object has no member to look at.
    if (value.size() != 1) {
      failure.message = "invalid value: map, expected map with a single key";
      return false;
    }
    const auto member = value.begin();
    if (!find_name(member.key(), names, index)) {
      failure.message = unknown_variant_text(member.key(), names);
      return false;
    }
    // The name is judged before its value, so {"Nope": 3} fails as an unknown variant and not as a
    // wrong type. By now `index` is set even if this fails.
    if (!member.value().is_null()) return fail_value_type(member.value(), "unit", failure);
    return true;
  }
  return fail_value_type(value, "string or map", failure);
}

namespace {

// The variant's name, read as a string value.
bool read_variant_name(TextReader& in, std::span<const std::string_view> names, std::size_t& index) {
  const int c = in.peek_after_whitespace();
  if (c == TextReader::source_failed) return false;
  if (c == TextReader::end_of_input) return fail_end_of_input(in);
  if (c != '"') return in.fail_invalid_type("variant identifier");
  in.advance();
  std::string name;
  if (!in.read_string(name)) return false;
  if (find_name(name, names, index)) return true;
  return in.fail_data_here(unknown_variant_text(name, names));
}

}  // namespace

bool read_text_variant(TextReader& in, std::span<const std::string_view> names, std::size_t& index) {
  int c = in.peek_after_whitespace();
  // The quote is only peeked at here; read_variant_name peeks again and consumes it.
  if (c == '"') return read_variant_name(in, names, index);
  if (c == TextReader::source_failed) return false;
  if (c == TextReader::end_of_input) return fail_end_of_input(in);
  if (c != '{') return in.fail_here("expected value", FailureKind::syntax);
  // {"Name": null}
  if (!in.enter()) return false;
  in.advance();
  if (!read_variant_name(in, names, index)) return false;
  if (!in.read_colon()) return false;
  c = in.peek_after_whitespace();
  // An 'n' can only begin null, so the rest of the literal must follow.
  if (c == 'n') {
    in.advance();
    if (!in.read_literal_rest("ull")) return false;
  } else if (c == TextReader::source_failed) {
    return false;
  } else if (c == TextReader::end_of_input) {
    return fail_end_of_input(in);
  } else {
    return in.fail_invalid_type("unit");
  }
  in.leave();
  c = in.peek_after_whitespace();
  // Only the closing brace may follow: {"A": null, "B": null} fails at the comma.
  if (c == '}') {
    in.advance();
    return true;
  }
  if (c == TextReader::source_failed) return false;
  if (c == TextReader::end_of_input) return in.fail_here("EOF while parsing an object", FailureKind::eof);
  return in.fail_here("expected value", FailureKind::syntax);
}

}  // namespace norva::codec
