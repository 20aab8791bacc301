// One row of a local flight's TransformedPOS file: read under the file's PascalCase column
// names, written under the field names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/codec/record.h"
#include "config/csv/csv_record.h"
#include "config/image_position/camera_number.h"

namespace norva {

struct LocalPosRecord {
  std::optional<CameraNumber> camera;
  std::optional<std::string> group;
  std::optional<double> lat;
  std::optional<double> lon;
  std::optional<double> abs_alt;
  std::optional<double> rlt_alt;
  std::optional<std::string> yaw;
  std::optional<std::string> pitch;
  std::optional<std::string> roll;
  std::optional<double> q;
  std::optional<std::string> date;
  std::optional<std::string> time;
  std::optional<std::string> cam_model;
  std::string file_name;
  std::optional<std::string> path;
  std::optional<std::string> directory;
  std::optional<std::string> photogroup_name;
  std::optional<bool> includes;
  std::optional<bool> filter;

  bool operator==(const LocalPosRecord&) const = default;
};

// Column names and kinds of the CSV form ("Name" required).
csv::CsvRecordType<LocalPosRecord> local_pos_record_csv();

}  // namespace norva

template <>
struct norva::codec::Codec<norva::LocalPosRecord> : norva::codec::RecordCodec<norva::LocalPosRecord> {};
// Defined with the field list in the record's codec .cpp.
extern template struct norva::codec::RecordCodec<norva::LocalPosRecord>;
