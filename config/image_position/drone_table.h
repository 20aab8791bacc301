// One row of the position calculator's offset table as the program reads it: which aircraft a
// camera model is flown with.
#pragma once

#include <optional>
#include <string>

#include "config/camera_model/camera_model.h"
#include "config/camera_model/camera_model_codec.h"
#include "config/codec/record.h"
#include "config/csv/csv_record.h"

namespace norva {

struct DroneTable {
  std::string name;                  // the camera model's name as the table writes it
  std::optional<CameraModel> model;  // set from `name` when the table is loaded
  std::string drone;                 // the aircraft as the calculator knows it
  std::string aircraft;              // the aircraft's display name

  bool operator==(const DroneTable&) const = default;
};

// Columns "Name", "Model", "Drone", "Aircraft"; every other column is skipped.
csv::CsvRecordType<DroneTable> drone_table_csv();

}  // namespace norva

template <>
struct norva::codec::Codec<norva::DroneTable> : norva::codec::RecordCodec<norva::DroneTable> {};
// Defined with the field list in the record's codec .cpp.
extern template struct norva::codec::RecordCodec<norva::DroneTable>;
