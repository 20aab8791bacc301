#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/codec/record.h"
#include "config/flights/flight_codes.h"
#include "config/flights/flight_path.h"
#include "config/flights/puzzle_task.h"
#include "config/image_position/local_pos_record.h"
#include "config/position_row/filter_pos.h"

namespace norva {

// One flight as the front end and the program exchange it, and as a flight file stores it
// (`userData/flights/<id>.json`, indented).
struct FlightInfo {
  std::string id;
  std::string label;
  std::int64_t size = 0;
  std::string path;
  std::optional<double> area;
  std::optional<std::vector<double>> rectangle;
  std::optional<std::vector<std::vector<double>>> poly;
  TabModuleType tabModuleType = TabModuleType::Camera;
  CameraMode cameraMode = CameraMode::Five;
  std::int64_t createTime = 0;
  std::string dateTime;
  std::int32_t photoNumber = 0;
  std::optional<std::vector<FilterPos>> filterPhotos;
  std::optional<std::vector<LocalPosRecord>> posRecord;
  std::optional<std::vector<std::string>> photos;
  std::optional<std::vector<FlightPath>> usbDisk;
  std::optional<std::vector<std::string>> rawPhotos;
  std::optional<PuzzleTask> puzzle;
  CopyState copyState = CopyState::Running;
  std::optional<std::string> sn;
  std::optional<std::string> model;
  std::optional<std::string> drone;

  bool operator==(const FlightInfo&) const = default;
};

}  // namespace norva

template <>
struct norva::codec::Codec<norva::FlightInfo> : norva::codec::RecordCodec<norva::FlightInfo> {};
// Defined with the field list in the record's codec .cpp.
extern template struct norva::codec::RecordCodec<norva::FlightInfo>;
