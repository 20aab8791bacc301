// One photo's position and attitude row: the row type of table `pos_info`.
//
// Read (value and text roads) under its field names in snake_case, in object form or as an array
// of its 37 values; written under PascalCase keys ("RowId", "Camera", ... "Copy"), so a written
// row does not read back as a row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config/codec/record.h"

namespace norva {

struct FilterPos {
  std::optional<std::string> row_id;
  std::optional<std::string> flight_id;
  std::uint32_t camera = 0;
  std::string group_name;
  std::optional<double> lat;
  std::optional<double> lon;
  std::optional<double> abs_alt;
  std::optional<double> rlt_alt;
  std::optional<double> x_pitch;
  std::optional<double> x_roll;
  std::optional<double> x_yaw;
  std::optional<double> yaw;
  std::optional<double> pitch;
  std::optional<double> roll;
  std::optional<double> p_lat;
  std::optional<double> p_lon;
  std::optional<double> p_abs_alt;
  std::optional<double> p_rlt_alt;
  std::optional<double> p_pitch;
  std::optional<double> p_roll;
  std::optional<double> p_roll_cc;
  std::optional<double> p_yaw;
  std::optional<double> std_lat;
  std::optional<double> std_lon;
  std::optional<double> std_hgt;
  std::optional<std::uint32_t> q;
  std::optional<std::string> date;
  std::optional<std::string> time;
  std::optional<std::string> aircraft_type;
  std::optional<std::string> debug;
  std::optional<std::string> file_name;
  std::optional<std::string> path;
  std::optional<std::string> directory;
  std::optional<std::string> photogroup_name;
  std::optional<bool> includes;
  std::optional<bool> filter;
  bool copy = false;
  // The POS row this photo row was made from could not be read (where and what): its photo can
  // never be copied with a position of its own.
  std::optional<std::string> unreadable;

  bool operator==(const FilterPos&) const = default;
};

// The compact written form of a row, appended to `out`.
void serialize_filter_pos(const FilterPos& row, std::string& out);
// The indented written form of a row, appended to `writer` at the depth where it stands.
void serialize_filter_pos_pretty(const FilterPos& row, codec::Writer& writer);

}  // namespace norva

template <>
struct norva::codec::Codec<norva::FilterPos> : norva::codec::RecordCodec<norva::FilterPos> {};
extern template struct norva::codec::RecordCodec<norva::FilterPos>;
