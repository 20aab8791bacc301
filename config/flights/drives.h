#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/codec/record.h"

namespace norva {

// The listing of one camera disk (sizes in KiB).
struct Drives {
  std::uint32_t camera = 0;
  std::vector<std::string> folders;
  std::vector<std::string> files;
  std::string drive;
  std::string name;
  std::uint32_t total = 0;
  std::uint32_t free = 0;
  std::optional<std::vector<std::string>> flight_folders;
  std::optional<std::vector<std::string>> flight_files;
};

}  // namespace norva

template <>
struct norva::codec::Codec<norva::Drives> : norva::codec::RecordCodec<norva::Drives> {};
// Defined with the field list in the record's codec .cpp.
extern template struct norva::codec::RecordCodec<norva::Drives>;
