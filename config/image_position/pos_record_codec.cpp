// JSON form of a camera POS row: written under the field names (never read from JSON by the
// program; the reading follows from the same list).
#include "config/codec/record_definition.h"
#include "config/image_position/pos_record.h"

// Supplies the field list from which the generic record codec writes a POS row as a JSON object,
// each entry tying one member to its key.
template <>
struct norva::codec::RecordInfo<norva::PosRecord> {
  using R = norva::PosRecord;
  static constexpr std::string_view name = "PosRecord";
  // Keys are written in the order of this list, so moving an entry changes the output text. An
  // absent optional is written as null; `unreadable` alone is left out when it is empty, so a
  // readable row has 37 keys and an unreadable one 38.
  static constexpr auto fields = std::tuple{
      field<&R::id>("id"),
      field<&R::camera>("camera"),
      field<&R::group>("group"),
      field<&R::lat>("lat"),
      field<&R::lon>("lon"),
      field<&R::abs_alt>("abs_alt"),
      field<&R::rlt_alt>("rlt_alt"),
      field<&R::x_pitch>("x_pitch"),
      field<&R::x_roll>("x_roll"),
      field<&R::x_yaw>("x_yaw"),
      field<&R::yaw>("yaw"),
      field<&R::pitch>("pitch"),
      field<&R::roll>("roll"),
      field<&R::p_lat>("p_lat"),
      field<&R::p_lon>("p_lon"),
      field<&R::p_abs_alt>("p_abs_alt"),
      field<&R::p_rlt_alt>("p_rlt_alt"),
      field<&R::p_pitch>("p_pitch"),
      field<&R::p_roll>("p_roll"),
      field<&R::p_roll_cc>("p_roll_cc"),
      field<&R::p_yaw>("p_yaw"),
      field<&R::std_lat>("std_lat"),
      field<&R::std_lon>("std_lon"),
      field<&R::std_hgt>("std_hgt"),
      field<&R::q>("q"),
      field<&R::date>("date"),
      field<&R::time>("time"),
      field<&R::cam_model>("cam_model"),
      field<&R::aircraft_type>("aircraft_type"),
      field<&R::debug>("debug"),
      field<&R::file_name>("file_name"),
      field<&R::path>("path"),
      field<&R::directory>("directory"),
      field<&R::photogroup_name>("photogroup_name"),
      field<&R::includes>("includes"),
      field<&R::filter>("filter"),
      field<&R::temperature>("temperature"),
      field<&R::unreadable>("unreadable").omitted_when_none().or_default(),
  };
};

// Must follow the specialization above, since instantiating the codec uses that field list. It is
// the counterpart of the `extern template` in the header, which keeps other units from
// instantiating the codec themselves.
template struct norva::codec::RecordCodec<norva::PosRecord>;
