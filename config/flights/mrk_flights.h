#pragma once

#include <string>

#include "config/codec/record.h"

namespace norva {

// One flight of a mark-file request.
struct MrkFlights {
  std::string path;   // folder the mark file is written into
  std::string label;
  std::string src;    // the flight's camera POS file

  bool operator==(const MrkFlights&) const = default;
};

}  // namespace norva

template <>
struct norva::codec::Codec<norva::MrkFlights> : norva::codec::RecordCodec<norva::MrkFlights> {};
// Defined with the field list in the record's codec .cpp.
extern template struct norva::codec::RecordCodec<norva::MrkFlights>;
