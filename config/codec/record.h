// Records: plain structs described once by a field list, from which their codec follows.
//
// A record is read from an object (keys matched exactly; unknown keys skipped with their value;
// on the text road a repeated field key fails with "duplicate field `<key>`"; afterwards the first
// required field without a value, in declared order, fails with "missing field `<key>`") or from
// an array holding every field in declared order ("invalid length <n>, expected struct <Name>
// with <N> elements" when short). Anything else fails with "invalid type: ..., expected struct
// <Name>". A field is optional when its type is std::optional; it is written under its write key,
// every field in declared order, none as null.
//
// Declaring a record (header beside the struct):
//
//   struct Place { std::string id; std::optional<double> lat; std::vector<std::string> tags; };
//   template <>
//   struct norva::codec::Codec<Place> : norva::codec::RecordCodec<Place> {};
//   extern template struct norva::codec::RecordCodec<Place>;  // defined in place_codec.cpp
//
// and its field list (in the record's .cpp, which includes "config/codec/record_definition.h"):
//
//   template <>
//   struct norva::codec::RecordInfo<Place> {
//     static constexpr std::string_view name = "Place";
//     static constexpr auto fields = std::tuple{
//         field<&Place::id>("id"),
//         field<&Place::lat>("lat").written_as("Lat"),
//         field<&Place::tags>("tags").or_default(),
//     };
//   };
//   template struct norva::codec::RecordCodec<Place>;
//
// A record may instead specialise RecordInfo in its header only; Codec<T> then follows from it
// without the two lines above (record_definition.h must be included there too).
#pragma once

#include <string_view>
#include <type_traits>

#include "config/codec/codec.h"

namespace norva::codec {

template <class P>
struct MemberTraits;
template <class C, class M>
struct MemberTraits<M C::*> {
  using Record = C;
  using Type = M;
};

// One field of a record description.
template <auto Member>
struct Field {
  using Record = typename MemberTraits<decltype(Member)>::Record;
  using Type = typename MemberTraits<decltype(Member)>::Type;
  static constexpr auto member = Member;

  std::string_view read_key;
  std::string_view write_key;
  // Absent key: the field keeps the value of a default-constructed record instead of failing
  // (and a short array form may end before it).
  bool defaulted = false;
  // Written without its key when the (optional) value is none.
  bool omit_none = false;

  constexpr Field written_as(std::string_view key) const {
    Field f = *this;
    f.write_key = key;
    return f;
  }
  constexpr Field or_default() const {
    Field f = *this;
    f.defaulted = true;
    return f;
  }
  constexpr Field omitted_when_none() const {
    Field f = *this;
    f.omit_none = true;
    return f;
  }
};

// A field read and written under `key` (see Field for the variations).
template <auto Member>
constexpr Field<Member> field(std::string_view key) {
  return Field<Member>{key, key};
}

// Specialised per record: `name` (as in "struct <name>") and `fields` (a std::tuple of Field).
template <class T>
struct RecordInfo;

// The codec of a record whose field list is defined in its .cpp (see above).
template <class T>
struct RecordCodec {
  static std::string_view expected();  // "struct <Name>"
  static bool read_value(const Json& value, T& out, Failure& failure);
  static bool read_text(TextReader& in, T& out);
  static void write(Writer& writer, const T& value);
};

}  // namespace norva::codec
