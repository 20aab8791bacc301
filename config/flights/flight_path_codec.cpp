/*
 * Supplies the key for each FlightPath member and instantiates the codec, which FlightInfo's
 * usbDisk list needs to read and write its entries.
 */
#include "config/codec/record_definition.h"
#include "config/flights/flight_path.h"

template <>
struct norva::codec::RecordInfo<norva::FlightPath> {
  using R = norva::FlightPath;
  static constexpr std::string_view name = "FlightPath";
  static constexpr auto fields = std::tuple{
      field<&R::camera>("camera"), field<&R::disk>("disk"), field<&R::len>("len"),
      field<&R::size>("size"),     field<&R::path>("path"),
  };
};
template struct norva::codec::RecordCodec<norva::FlightPath>;
