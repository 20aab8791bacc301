// One position row of a mark file or of a POS export: the same PascalCase keys in JSON (both
// ways) and as CSV column names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/codec/record.h"
#include "config/result.h"

namespace norva {

struct ExportPOS {
  std::optional<std::string> Id;
  std::uint32_t Camera = 0;
  std::string Group;
  double Lat = 0;
  double Lon = 0;
  std::optional<double> AbsAlt;
  std::optional<double> RltAlt;  // left out of every written form when none
  std::optional<double> Pitch;
  std::optional<double> Roll;
  std::optional<double> Yaw;
  std::optional<std::uint32_t> Q;
  std::optional<std::string> Date;
  std::optional<std::string> Time;

  bool operator==(const ExportPOS&) const = default;
};

// The CSV text of the rows: a header, then one line per row, LF line ends, cells quoted only where
// needed. The "RltAlt" column is there when any row has a relative altitude (empty for the rows
// without one). Nothing at all for no rows.
Result<std::string> export_pos_csv_text(const std::vector<ExportPOS>& rows);

}  // namespace norva

template <>
struct norva::codec::Codec<norva::ExportPOS> : norva::codec::RecordCodec<norva::ExportPOS> {};
// Defined with the field list in the record's codec .cpp.
extern template struct norva::codec::RecordCodec<norva::ExportPOS>;
