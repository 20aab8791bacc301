#pragma once

#include <string>

#include "config/codec/record.h"
#include "config/flights/flight_codes.h"

namespace norva {

// The mosaic state of a local flight.
struct PuzzleTask {
  bool show = false;          // the mosaic result is shown on the map
  std::string previewPath;    // the folder of the flight's mosaic preview
  PuzzleState state = PuzzleState::None;
  double progress = 0;        // percent done
  bool mappingTask = false;   // a mosaic result exists

  bool operator==(const PuzzleTask&) const = default;
};

}  // namespace norva

template <>
struct norva::codec::Codec<norva::PuzzleTask> : norva::codec::RecordCodec<norva::PuzzleTask> {};
// Defined with the field list in the record's codec .cpp.
extern template struct norva::codec::RecordCodec<norva::PuzzleTask>;
