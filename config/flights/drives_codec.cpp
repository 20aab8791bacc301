/*
 * Pairs each Drives member with its JSON key, then instantiates the record codec here, once, to
 * match the extern declaration in the header; without that last line, code using the codec would
 * not link.
 */
#include "config/codec/record_definition.h"
#include "config/flights/drives.h"

template <>
struct norva::codec::RecordInfo<norva::Drives> {
  using R = norva::Drives;
  static constexpr std::string_view name = "Drives";
  static constexpr auto fields = std::tuple{
      field<&R::camera>("camera"),
      field<&R::folders>("folders"),
      field<&R::files>("files"),
      field<&R::drive>("drive"),
      field<&R::name>("name"),
      field<&R::total>("total"),
      field<&R::free>("free"),
      field<&R::flight_folders>("flight_folders"),
      field<&R::flight_files>("flight_files"),
  };
};
template struct norva::codec::RecordCodec<norva::Drives>;
