// One row of a camera POS file, or of the position calculator's file-mode output: read from
// CSV under its header names, written to JSON under its field names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config/codec/record.h"
#include "config/csv/csv_record.h"
#include "config/image_position/camera_number.h"

namespace norva {

struct PosRecord {
  std::string id;
  CameraNumber camera{};
  std::string group;
  std::optional<double> lat;
  std::optional<double> lon;
  std::optional<double> abs_alt;
  std::optional<double> rlt_alt;
  std::optional<std::string> x_pitch;
  std::optional<std::string> x_roll;
  std::optional<std::string> x_yaw;
  std::optional<std::string> yaw;
  std::optional<std::string> pitch;
  std::optional<std::string> roll;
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
  std::optional<std::string> cam_model;
  std::optional<std::string> aircraft_type;
  std::optional<std::string> debug;
  std::optional<std::string> file_name;
  std::optional<std::string> path;
  std::optional<std::string> directory;
  std::optional<std::string> photogroup_name;
  std::optional<bool> includes;
  std::optional<bool> filter;
  std::optional<std::string> temperature;
  // Set on a row of the file that could not be read: where it stands and what failed. Such a row
  // keeps its place among its lens's rows (its photo is never paired with another row) but holds
  // only what could be read of its lens, Id and group; its `camera` is 0 while its lens is not
  // known. Not a column of the file.
  std::optional<std::string> unreadable;

  bool operator==(const PosRecord&) const = default;
};

// Header names, kinds and required fields of the CSV form ("Id", "Camera", "Group" required).
csv::CsvRecordType<PosRecord> pos_record_csv();

}  // namespace norva

template <>
struct norva::codec::Codec<norva::PosRecord> : norva::codec::RecordCodec<norva::PosRecord> {};
// Defined with the field list in the record's codec .cpp.
extern template struct norva::codec::RecordCodec<norva::PosRecord>;
