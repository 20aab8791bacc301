#pragma once

#include <cstdint>
#include <string>

#include "config/codec/record.h"

namespace norva {

// One place on the camera's disks holding part of a camera flight: its POS file (camera 0) or
// the photos of one lens view (1 front ... 5 left).
struct FlightPath {
  std::uint32_t camera = 0;
  std::string disk;
  std::uint32_t len = 0;    // photos (.JPG) at this place
  std::uint64_t size = 0;   // bytes of the flight's files at this place
  std::string path;

  bool operator==(const FlightPath&) const = default;
};

}  // namespace norva

template <>
struct norva::codec::Codec<norva::FlightPath> : norva::codec::RecordCodec<norva::FlightPath> {};
// Defined with the field list in the record's codec .cpp.
extern template struct norva::codec::RecordCodec<norva::FlightPath>;
