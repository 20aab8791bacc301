#pragma once

#include <cstdint>
#include <optional>

#include "config/codec/record.h"
#include "config/flights/flight_codes.h"

namespace norva {

// The payload of the `progress` event. A copy counts `copied_bytes` in whole MiB against
// `total_bytes` in bytes; a deletion counts bytes.
struct CopyProgress {
  ProgressType progress_type = ProgressType::Copy;
  std::optional<std::uint64_t> copied_bytes;
  std::optional<std::uint64_t> total_bytes;
  std::optional<codec::uint128> timestamp;  // ms since the sending task started
  ProgressState progress_state = ProgressState::Running;
  TabModuleType tab = TabModuleType::Camera;
  // A copy's photos at their targets against all the photos it copies; left out when not counted.
  std::optional<std::uint64_t> copied_photos;
  std::optional<std::uint64_t> total_photos;
};

}  // namespace norva

template <>
struct norva::codec::Codec<norva::CopyProgress> : norva::codec::RecordCodec<norva::CopyProgress> {};
// Defined with the field list in the record's codec .cpp.
extern template struct norva::codec::RecordCodec<norva::CopyProgress>;
