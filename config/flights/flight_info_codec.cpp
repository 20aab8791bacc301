/*
 * Lists the FlightInfo members with their JSON keys and instantiates the record codec from that
 * list, which has to be declared before the instantiation at the end.
 */
#include "config/codec/record_definition.h"
#include "config/flights/flight_info.h"

template <>
struct norva::codec::RecordInfo<norva::FlightInfo> {
  using R = norva::FlightInfo;
  static constexpr std::string_view name = "FlightInfo";
  // The order matters: keys are written in it, array input is matched to it by position, and when
  // several required keys are missing the first one listed is reported.
  static constexpr auto fields = std::tuple{
      field<&R::id>("id"),
      field<&R::label>("label"),
      field<&R::size>("size"),
      field<&R::path>("path"),
      field<&R::area>("area"),
      field<&R::rectangle>("rectangle"),
      field<&R::poly>("poly"),
      field<&R::tabModuleType>("tabModuleType"),
      field<&R::cameraMode>("cameraMode"),
      field<&R::createTime>("createTime"),
      field<&R::dateTime>("dateTime"),
      field<&R::photoNumber>("photoNumber"),
      field<&R::filterPhotos>("filterPhotos"),
      field<&R::posRecord>("posRecord"),
      field<&R::photos>("photos"),
      field<&R::usbDisk>("usbDisk"),
      field<&R::rawPhotos>("rawPhotos"),
      field<&R::puzzle>("puzzle"),
      field<&R::copyState>("copyState"),
      field<&R::sn>("sn"),
      field<&R::model>("model"),
      field<&R::drone>("drone"),
  };
};
template struct norva::codec::RecordCodec<norva::FlightInfo>;
