// The record engine: reading and writing a record from its RecordInfo field list. Included by the
// .cpp that defines a record's field list (see record.h), not by users of the record.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "config/codec/record.h"

namespace norva::codec {

namespace record_detail {

// Sizes the tables, the `seen` flags and the array form, so adding a field to the list changes
// them all together.
template <class T>
constexpr std::size_t field_count = std::tuple_size_v<std::remove_cvref_t<decltype(RecordInfo<T>::fields)>>;

template <class T, std::size_t I>
using FieldAt = std::remove_cvref_t<decltype(std::get<I>(RecordInfo<T>::fields))>;

// A field may be absent from an object when its type is optional or it is marked or_default; the
// array form is stricter and looks only at the latter.
template <class T, std::size_t I>
constexpr bool required() {
  using F = FieldAt<T, I>;
  return !is_optional_kind<typename F::Type>() && !std::get<I>(RecordInfo<T>::fields).defaulted;
}

// "missing field `<key>`", "duplicate field `<key>`", "invalid length <n>, expected <what>".
std::string missing_field_text(std::string_view key);
std::string duplicate_field_text(std::string_view key);
std::string invalid_length_text(std::size_t length, std::string_view expected);
std::string struct_expected_text(std::string_view name);
std::string struct_length_text(std::string_view name, std::size_t count);

template <class T>
struct Texts {
  std::string expected;     // "struct Name"
  std::string with_length;  // "struct Name with N elements"
};

// Built on the first call and kept for the rest of the program, so views into these strings stay
// valid.
template <class T>
const Texts<T>& texts() {
  static const Texts<T> t{struct_expected_text(RecordInfo<T>::name),
                          struct_length_text(RecordInfo<T>::name, field_count<T>)};
  return t;
}

// Read keys, with their lengths first so that most keys are told apart by one comparison.
template <class T>
struct KeyTable {
  std::array<std::string_view, field_count<T>> keys{};
};

template <class T, std::size_t... I>
constexpr KeyTable<T> make_key_table(std::index_sequence<I...>) {
  // The expansion keeps declared order, so a key's place here is also its field's place in the
  // reader and flag arrays.
  return KeyTable<T>{{std::get<I>(RecordInfo<T>::fields).read_key...}};
}

// Returns the field's index, or -1 for an unknown key. If two fields shared a read key, the first
// would take it.
template <class T>
int match_key(std::string_view key) {
  static constexpr KeyTable<T> table = make_key_table<T>(std::make_index_sequence<field_count<T>>{});
  for (std::size_t i = 0; i < table.keys.size(); ++i) {
    const std::string_view candidate = table.keys[i];
    if (candidate.size() == key.size() && candidate == key) return static_cast<int>(i);
  }
  return -1;
}

template <class T, std::size_t I>
bool read_field_value(const Json& value, T& out, Failure& failure) {
  using F = FieldAt<T, I>;
  return Codec<typename F::Type>::read_value(value, out.*(F::member), failure);
}

template <class T, std::size_t I>
bool read_field_text(TextReader& in, T& out) {
  using F = FieldAt<T, I>;
  return Codec<typename F::Type>::read_text(in, out.*(F::member));
}

// Each instantiation handles one field type, but all share one signature. That lets an index found
// at run time pick the right codec.
template <class T, std::size_t... I>
constexpr auto value_readers(std::index_sequence<I...>) {
  return std::array<bool (*)(const Json&, T&, Failure&), sizeof...(I)>{&read_field_value<T, I>...};
}

template <class T, std::size_t... I>
constexpr auto text_readers(std::index_sequence<I...>) {
  return std::array<bool (*)(TextReader&, T&), sizeof...(I)>{&read_field_text<T, I>...};
}

template <class T, std::size_t... I>
constexpr std::array<bool, sizeof...(I)> required_fields(std::index_sequence<I...>) {
  return {required<T, I>()...};
}

template <class T, std::size_t... I>
constexpr std::array<bool, sizeof...(I)> defaulted_fields(std::index_sequence<I...>) {
  return {std::get<I>(RecordInfo<T>::fields).defaulted...};
}

// Parallel arrays, one entry per field in declared order; an index from match_key is good for all
// of them.
template <class T>
struct Tables {
  static constexpr auto seq = std::make_index_sequence<field_count<T>>{};
  static constexpr auto by_value = value_readers<T>(seq);
  static constexpr auto by_text = text_readers<T>(seq);
  static constexpr auto is_required = required_fields<T>(seq);
  static constexpr auto is_defaulted = defaulted_fields<T>(seq);
  static constexpr KeyTable<T> keys = make_key_table<T>(seq);
};

// After an object: the first required field without a value, in declared order, is missing.
template <class T>
const std::string_view* first_missing(const std::array<bool, field_count<T>>& seen) {
  // The pointer leads into a static table and stays valid; null means nothing is missing. For a
  // required id, an optional lat and a defaulted tags, an empty object yields id.
  for (std::size_t i = 0; i < seen.size(); ++i) {
    if (!seen[i] && Tables<T>::is_required[i]) return &Tables<T>::keys.keys[i];
  }
  return nullptr;
}

// Fields are written into `out` as they are met, so a failure can leave it partly filled. Fields
// that are absent keep what `out` already held, which is how or_default gets its value.
template <class T>
bool read_value(const Json& value, T& out, Failure& failure) {
  constexpr std::size_t n = field_count<T>;
  if (value.is_object()) {
    std::array<bool, n> seen{};
    for (auto it = value.begin(); it != value.end(); ++it) {
      const int index = match_key<T>(it.key());
      if (index < 0) continue;
      if (!Tables<T>::by_value[index](it.value(), out, failure)) return false;
      seen[index] = true;
    }
    if (const std::string_view* missing = first_missing<T>(seen)) {
      failure.message = missing_field_text(*missing);
      return false;
    }
    return true;
  }
  if (value.is_array()) {
    const std::size_t length = value.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (i >= length) {
        // Being optional does not excuse a field here, only or_default does. With id, an optional
        // lat and a defaulted tags, ["x", 1.5] reads, but ["x"] fails with "invalid length 1".
        if (Tables<T>::is_defaulted[i]) continue;
        failure.message = invalid_length_text(i, texts<T>().with_length);
        return false;
      }
      if (!Tables<T>::by_value[i](value[i], out, failure)) return false;
    }
    // Surplus elements are reported only after the declared fields have read, so a wrong type
    // among those is reported first.
    if (length > n) {
      failure.message = invalid_length_text(length, "fewer elements in array");
      return false;
    }
    return true;
  }
  return fail_value_type(value, texts<T>().expected, failure);
}

template <class T>
bool read_object_members(TextReader& in, T& out) {
  std::array<bool, field_count<T>> seen{};
  bool first = true;
  for (;;) {
    bool more = false;
    if (!in.next_member(first, more)) return false;
    if (!more) break;
    std::string_view key;
    if (!in.read_key(key)) return false;
    const int index = match_key<T>(key);
    // Caught before the repeated value is read. Only known fields are tracked, so an unknown key
    // may repeat. `key` is not used once the reader moves on to the colon; from there `index`
    // stands for it.
    if (index >= 0 && seen[index]) return in.fail_data(duplicate_field_text(key));
    if (!in.read_colon()) return false;
    if (index < 0) {
      // The value must still be consumed, or the next member would start in the middle of it.
      if (!in.skip_value()) return false;
      continue;
    }
    if (!Tables<T>::by_text[index](in, out)) return false;
    seen[index] = true;
  }
  if (const std::string_view* missing = first_missing<T>(seen)) {
    return in.fail_data(missing_field_text(*missing));
  }
  return true;
}

template <class T>
bool read_array_elements(TextReader& in, T& out) {
  constexpr std::size_t n = field_count<T>;
  bool first = true;
  for (std::size_t i = 0; i < n; ++i) {
    bool more = false;
    if (!in.next_element(first, more)) return false;
    if (!more) {
      // Goes on instead of stopping, so a later field without or_default still fails.
      if (Tables<T>::is_defaulted[i]) continue;
      return in.fail_data(invalid_length_text(i, texts<T>().with_length));
    }
    if (!Tables<T>::by_text[i](in, out)) return false;
  }
  return true;
}

template <class T>
bool read_text(TextReader& in, T& out) {
  const int c = in.peek_after_whitespace();
  if (c == '{') {
    if (!in.enter()) return false;
    in.advance();
    // The outcome is held and not returned at once, so that leave() matches enter() on failure too
    // and end_object is told how the members went.
    const bool ok = read_object_members(in, out);
    in.leave();
    return in.end_object(ok);
  }
  if (c == '[') {
    if (!in.enter()) return false;
    in.advance();
    const bool ok = read_array_elements(in, out);
    in.leave();
    return in.end_array(ok);
  }
  if (c == TextReader::source_failed) return false;
  if (c == TextReader::end_of_input) return fail_end_of_input(in);
  return in.fail_invalid_type(texts<T>().expected);
}

template <class T, std::size_t I>
void write_field(Writer& writer, const T& value) {
  constexpr auto& spec = std::get<I>(RecordInfo<T>::fields);
  using F = FieldAt<T, I>;
  const auto& member = value.*(F::member);
  // `if constexpr` is needed because `!member` need not compile for other types, such as a vector.
  // Without omit_none, an empty optional still gets its key, and its codec writes the value.
  if constexpr (is_optional_kind<typename F::Type>()) {
    if (spec.omit_none && !member) return;
  }
  writer.key(spec.write_key);
  Codec<typename F::Type>::write(writer, member);
}

// The comma fold runs left to right, which puts the keys out in declared order.
template <class T, std::size_t... I>
void write_fields(Writer& writer, const T& value, std::index_sequence<I...>) {
  (write_field<T, I>(writer, value), ...);
}

template <class T>
void write(Writer& writer, const T& value) {
  writer.begin_object();
  write_fields(writer, value, std::make_index_sequence<field_count<T>>{});
  writer.end_object();
}

}  // namespace record_detail

template <class T>
std::string_view RecordCodec<T>::expected() {
  return record_detail::texts<T>().expected;
}

template <class T>
bool RecordCodec<T>::read_value(const Json& value, T& out, Failure& failure) {
  // The qualification matters: a plain read_value here would find this member function and call
  // itself without end.
  return record_detail::read_value(value, out, failure);
}

template <class T>
bool RecordCodec<T>::read_text(TextReader& in, T& out) {
  return record_detail::read_text(in, out);
}

template <class T>
void RecordCodec<T>::write(Writer& writer, const T& value) {
  record_detail::write(writer, value);
}

// Records whose field list is visible where they are used.
template <class T>
  requires requires { RecordInfo<T>::fields; }
// Applies only where the RecordInfo specialisation can be seen; an explicit Codec specialisation
// for the record is chosen over it.
struct Codec<T> : RecordCodec<T> {};

}  // namespace norva::codec
