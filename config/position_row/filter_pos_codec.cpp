/*
 * Tells the codec how a FilterPos maps to JSON and offers two ways to write one. The field table
 * pairs a member with the snake_case key it is read from and, through written_as, the PascalCase
 * key it is written under. Reading and writing therefore use different keys, and a written row is
 * not valid input for reading. One function appends compact text to a string, the other writes
 * through a Writer the caller owns.
 */
#include "config/codec/record_definition.h"
#include "config/position_row/filter_pos.h"

template <>
struct norva::codec::RecordInfo<norva::FilterPos> {
  using R = norva::FilterPos;
  static constexpr std::string_view name = "FilterPos";
  // The order is part of the format: the array form is read by position, and keys are written in
  // this sequence. Counting from 0, `camera` is element 2, `group_name` 3, `copy` 36 and
  // `unreadable` 37. A new entry in the middle would shift the meaning of the elements after it.
  // `unreadable` may be left out of an array because it stands last and has a default.
  static constexpr auto fields = std::tuple{
      field<&R::row_id>("row_id").written_as("RowId"),
      field<&R::flight_id>("flight_id").written_as("FlightId"),
      field<&R::camera>("camera").written_as("Camera"),
      field<&R::group_name>("group_name").written_as("GroupName"),
      field<&R::lat>("lat").written_as("Lat"),
      field<&R::lon>("lon").written_as("Lon"),
      field<&R::abs_alt>("abs_alt").written_as("AbsAlt"),
      field<&R::rlt_alt>("rlt_alt").written_as("RltAlt"),
      field<&R::x_pitch>("x_pitch").written_as("XPitch"),
      field<&R::x_roll>("x_roll").written_as("XRoll"),
      field<&R::x_yaw>("x_yaw").written_as("XYaw"),
      field<&R::yaw>("yaw").written_as("Yaw"),
      field<&R::pitch>("pitch").written_as("Pitch"),
      field<&R::roll>("roll").written_as("Roll"),
      field<&R::p_lat>("p_lat").written_as("PLat"),
      field<&R::p_lon>("p_lon").written_as("PLon"),
      field<&R::p_abs_alt>("p_abs_alt").written_as("PAbsAlt"),
      field<&R::p_rlt_alt>("p_rlt_alt").written_as("PRltAlt"),
      field<&R::p_pitch>("p_pitch").written_as("PPitch"),
      field<&R::p_roll>("p_roll").written_as("PRoll"),
      field<&R::p_roll_cc>("p_roll_cc").written_as("PRollCc"),
      field<&R::p_yaw>("p_yaw").written_as("PYaw"),
      field<&R::std_lat>("std_lat").written_as("StdLat"),
      field<&R::std_lon>("std_lon").written_as("StdLon"),
      field<&R::std_hgt>("std_hgt").written_as("StdHgt"),
      field<&R::q>("q").written_as("Q"),
      field<&R::date>("date").written_as("Date"),
      field<&R::time>("time").written_as("Time"),
      field<&R::aircraft_type>("aircraft_type").written_as("AircraftType"),
      field<&R::debug>("debug").written_as("Debug"),
      field<&R::file_name>("file_name").written_as("FileName"),
      field<&R::path>("path").written_as("Path"),
      field<&R::directory>("directory").written_as("Directory"),
      field<&R::photogroup_name>("photogroup_name").written_as("PhotogroupName"),
      field<&R::includes>("includes").written_as("Includes"),
      field<&R::filter>("filter").written_as("Filter"),
      field<&R::copy>("copy").written_as("Copy"),
      field<&R::unreadable>("unreadable").written_as("Unreadable").omitted_when_none().or_default(),
  };
};

// The explicit instantiation has to follow the RecordInfo specialization above, since the field
// list must be known by then.
template struct norva::codec::RecordCodec<norva::FilterPos>;

namespace norva {

void serialize_filter_pos(const FilterPos& row, std::string& out) { codec::append_compact(out, row); }

// The row goes in at the writer's current position and takes its style, so it can be an element of
// a list the caller has opened.
void serialize_filter_pos_pretty(const FilterPos& row, codec::Writer& writer) {
  codec::Codec<FilterPos>::write(writer, row);
}

}  // namespace norva
