/*
 * Ties each ExportPOS member to its PascalCase key and instantiates the record's codec for the
 * other sources.
 */
#include "config/codec/record_definition.h"
#include "config/flights/export_pos.h"

template <>
struct norva::codec::RecordInfo<norva::ExportPOS> {
  using R = norva::ExportPOS;
  static constexpr std::string_view name = "ExportPOS";
  // A none RltAlt drops its key, while other none values are written as null; array input still
  // needs all 13 places.
  static constexpr auto fields = std::tuple{
      field<&R::Id>("Id"),
      field<&R::Camera>("Camera"),
      field<&R::Group>("Group"),
      field<&R::Lat>("Lat"),
      field<&R::Lon>("Lon"),
      field<&R::AbsAlt>("AbsAlt"),
      field<&R::RltAlt>("RltAlt").omitted_when_none(),
      field<&R::Pitch>("Pitch"),
      field<&R::Roll>("Roll"),
      field<&R::Yaw>("Yaw"),
      field<&R::Q>("Q"),
      field<&R::Date>("Date"),
      field<&R::Time>("Time"),
  };
};

template struct norva::codec::RecordCodec<norva::ExportPOS>;
