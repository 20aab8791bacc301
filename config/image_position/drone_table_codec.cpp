// JSON form of an offset table row, as the aircraft choice receives it.
#include "config/codec/record_definition.h"
#include "config/image_position/drone_table.h"

template <>
struct norva::codec::RecordInfo<norva::DroneTable> {
  using R = norva::DroneTable;
  static constexpr std::string_view name = "DroneTable";
  static constexpr auto fields = std::tuple{
      field<&R::name>("name"),
      field<&R::model>("model"),
      field<&R::drone>("drone"),
      field<&R::aircraft>("aircraft"),
  };
};

template struct norva::codec::RecordCodec<norva::DroneTable>;
