// Small records that exercise every field kind of the codec in its tests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/codec/codes.h"
#include "config/codec/record_definition.h"

namespace norva::codec::testing {

// The enumerator names do not follow their numbers: `three` is coded 2 and `five` is coded 3,
// which is why the code list for this type further down reads 1, 2, 3.
enum class Mode : std::uint8_t { one = 1, three = 2, five = 3 };
enum class Tab : std::uint8_t { camera = 0, local = 1 };
enum class Lens : std::uint8_t { front, down };

struct Inner {
  std::string name;
  std::optional<double> size;
  bool operator==(const Inner&) const = default;
};

// The defaulted equality compares each member in turn, and two empty optionals count as equal. A
// NaN in `area` or in an item's `size` would make a record unequal to its own copy.
struct Sample {
  std::string id;
  std::optional<std::string> label;
  std::uint32_t count = 0;
  std::optional<std::int32_t> number;
  std::optional<double> area;
  bool active = false;
  Mode mode = Mode::one;
  std::optional<Tab> tab;
  std::optional<std::vector<Inner>> items;
  std::optional<Lens> lens;
  std::optional<std::int64_t> stamp;
  bool operator==(const Sample&) const = default;
};

// A record with a defaulted field and one left out when none.
struct Extras {
  std::string name;
  std::vector<std::string> tags;
  std::optional<double> rlt_alt;
  bool operator==(const Extras&) const = default;
};

}  // namespace norva::codec::testing

template <>
struct norva::codec::IntCodeInfo<norva::codec::testing::Mode> {
  // These numbers repeat the values of Mode by hand, so a new or renumbered enumerator has to be
  // carried over here too.
  static constexpr std::array<std::uint8_t, 3> values{1, 2, 3};
};

template <>
struct norva::codec::IntCodeInfo<norva::codec::testing::Tab> {
  static constexpr std::array<std::uint8_t, 2> values{0, 1};
};

template <>
struct norva::codec::NameCodeInfo<norva::codec::testing::Lens> {
  using Lens = norva::codec::testing::Lens;
  // The extra outer braces open the array inside std::array; without them the first pair would be
  // taken for the whole array's initializer.
  static constexpr std::array<std::pair<Lens, std::string_view>, 2> names{{{Lens::front, "Front"}, {Lens::down, "Down"}}};
};

template <>
struct norva::codec::RecordInfo<norva::codec::testing::Inner> {
  using R = norva::codec::testing::Inner;
  static constexpr std::string_view name = "Inner";
  static constexpr auto fields = std::tuple{field<&R::name>("name"), field<&R::size>("size")};
};

template <>
struct norva::codec::RecordInfo<norva::codec::testing::Sample> {
  using R = norva::codec::testing::Sample;
  static constexpr std::string_view name = "Sample";
  // `field` takes the member as a template argument, so entries may differ in type and a tuple
  // holds them. A member added to Sample needs its own entry here.
  static constexpr auto fields = std::tuple{
      field<&R::id>("id"),         field<&R::label>("label"),   field<&R::count>("count"),
      field<&R::number>("number"), field<&R::area>("area"),     field<&R::active>("active"),
      field<&R::mode>("mode"),     field<&R::tab>("tab"),       field<&R::items>("items"),
      field<&R::lens>("lens"),     field<&R::stamp>("stamp").written_as("Stamp"),
  };
};

template <>
struct norva::codec::RecordInfo<norva::codec::testing::Extras> {
  using R = norva::codec::testing::Extras;
  static constexpr std::string_view name = "Extras";
  static constexpr auto fields = std::tuple{
      field<&R::name>("Name"),
      field<&R::tags>("Tags").or_default(),
      field<&R::rlt_alt>("RltAlt").omitted_when_none(),
  };
};
