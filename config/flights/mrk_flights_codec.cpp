/*
 * Binds the three MrkFlights members to their JSON keys and instantiates the codec that the header
 * only declares as extern.
 */
#include "config/codec/record_definition.h"
#include "config/flights/mrk_flights.h"

template <>
struct norva::codec::RecordInfo<norva::MrkFlights> {
  using R = norva::MrkFlights;
  static constexpr std::string_view name = "MrkFlights";
  static constexpr auto fields = std::tuple{field<&R::path>("path"), field<&R::label>("label"), field<&R::src>("src")};
};
template struct norva::codec::RecordCodec<norva::MrkFlights>;
