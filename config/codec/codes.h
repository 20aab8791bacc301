// Integer codes and name codes: closed sets of values of an enum.
//
// An integer code is read from a JSON number as an unsigned 8-bit integer, then must be one of
// its values ("invalid value: 2, expected 0 or 1"; "invalid value: 4, expected one of: 1, 2, 3");
// it is written as the bare number. Declare one beside its enum:
//
//   enum class TabModuleType : std::uint8_t { camera = 0, local = 1 };
//   template <>
//   struct norva::codec::IntCodeInfo<TabModuleType> {
//     static constexpr std::array<std::uint8_t, 2> values{0, 1};  // ascending
//   };
//
// A name code is written as the JSON string of its value's name and read from that string or
// from an object whose single key is the name (its value null); another name fails with
// "unknown variant `<name>`, expected one of `A`, `B`, `C`". Declare one beside its enum:
//
//   template <>
//   struct norva::codec::NameCodeInfo<Lens> {
//     static constexpr std::array<std::pair<Lens, std::string_view>, 2> names{
//         {{Lens::front, "Front"}, {Lens::down, "Down"}}};
//   };
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "config/codec/codec.h"

namespace norva::codec {

template <class E>
struct IntCodeInfo;

template <class E>
struct NameCodeInfo;

template <class E>
concept IntegerCode = requires { IntCodeInfo<E>::values; };

template <class E>
concept NameCode = requires { NameCodeInfo<E>::names; };

// "invalid value: <v>, expected <a> or <b>" / "..., expected one of: <a>, <b>, <c>".
std::string invalid_code_text(unsigned value, std::span<const std::uint8_t> values);
// "unknown variant `<name>`, expected `A` or `B`" / "..., expected one of `A`, `B`, `C`".
std::string unknown_variant_text(std::string_view name, std::span<const std::string_view> names);

// Reads, on the text road, a code that is 0 or 1: an unsigned 8-bit integer first (the reader's
// type and range texts), then "invalid value: <v>, expected 0 or 1".
bool parse_two_value_code(TextReader& in, std::uint8_t& code);

// Value-road and text-road reading of a name code's name; `index` is its place in `names`.
bool read_value_variant(const Json& value, std::span<const std::string_view> names, std::size_t& index,
                        Failure& failure);
bool read_text_variant(TextReader& in, std::span<const std::string_view> names, std::size_t& index);

template <IntegerCode E>
struct Codec<E> {
  static std::string_view expected() { return "u8"; }
  static bool read_value(const Json& v, E& out, Failure& f) {
    std::uint8_t raw = 0;
    if (!Codec<std::uint8_t>::read_value(v, raw, f)) return false;
    if (!accepts(raw)) {
      f.message = invalid_code_text(raw, IntCodeInfo<E>::values);
      return false;
    }
    out = static_cast<E>(raw);
    return true;
  }
  static bool read_text(TextReader& in, E& out) {
    std::uint8_t raw = 0;
    if (!Codec<std::uint8_t>::read_text(in, raw)) return false;
    if (!accepts(raw)) return in.fail_data(invalid_code_text(raw, IntCodeInfo<E>::values));
    out = static_cast<E>(raw);
    return true;
  }
  static void write(Writer& w, E v) { w.uint64(static_cast<std::uint8_t>(v)); }

 private:
  static bool accepts(std::uint8_t raw) {
    for (const std::uint8_t value : IntCodeInfo<E>::values) {
      if (value == raw) return true;
    }
    return false;
  }
};

template <NameCode E>
struct Codec<E> {
  static std::string_view expected() { return "variant identifier"; }
  static bool read_value(const Json& v, E& out, Failure& f) {
    std::size_t index = 0;
    if (!read_value_variant(v, names(), index, f)) return false;
    out = NameCodeInfo<E>::names[index].first;
    return true;
  }
  static bool read_text(TextReader& in, E& out) {
    std::size_t index = 0;
    if (!read_text_variant(in, names(), index)) return false;
    out = NameCodeInfo<E>::names[index].first;
    return true;
  }
  static void write(Writer& w, E v) {
    for (const auto& [value, name] : NameCodeInfo<E>::names) {
      if (value == v) return w.string(name);
    }
    w.null();
  }

 private:
  static std::span<const std::string_view> names() {
    static const auto table = [] {
      std::array<std::string_view, NameCodeInfo<E>::names.size()> out{};
      for (std::size_t i = 0; i < out.size(); ++i) out[i] = NameCodeInfo<E>::names[i].second;
      return out;
    }();
    return table;
  }
};

}  // namespace norva::codec
