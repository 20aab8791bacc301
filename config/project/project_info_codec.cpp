/*
 * Gives the codec the field tables of SubPolygon and ProjectInfo and instantiates their record
 * codecs. One key serves for both reading and writing, so a written project can be read back.
 */
#include "config/codec/record_definition.h"
#include "config/project/project_info.h"

template <>
struct norva::codec::RecordInfo<norva::SubPolygon> {
  using R = norva::SubPolygon;
  static constexpr std::string_view name = "SubPolygon";
  static constexpr auto fields = std::tuple{
      field<&R::localFlight>("localFlight"),
      field<&R::polys>("polys"),
  };
};
template struct norva::codec::RecordCodec<norva::SubPolygon>;

template <>
struct norva::codec::RecordInfo<norva::ProjectInfo> {
  using R = norva::ProjectInfo;
  static constexpr std::string_view name = "ProjectInfo";
  // Array input is matched by position and the written keys follow this order. It also decides
  // which lacking key is reported: `id` comes before `label`.
  static constexpr auto fields = std::tuple{
      field<&R::id>("id"),
      field<&R::label>("label"),
      field<&R::address>("address"),
      field<&R::createTime>("createTime"),
      field<&R::desc>("desc"),
      field<&R::split>("split"),
      field<&R::length>("length"),
      field<&R::width>("width"),
      field<&R::isActive>("isActive"),
      field<&R::path>("path"),
      field<&R::kmlFileName>("kmlFileName"),
      field<&R::rectangle>("rectangle"),
      field<&R::polygon>("polygon"),
      field<&R::lines>("lines"),
      field<&R::subPolygon>("subPolygon"),
  };
};
// Has to stay below the field list, which the instantiation depends on.
template struct norva::codec::RecordCodec<norva::ProjectInfo>;
