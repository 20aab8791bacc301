// The rows of a flight's transformed position files, built from its photos' position rows:
// CsvInfo (the ".csv" and ".txt" files) and CCInfo (the "_CC.txt" file: longitude first, roll
// with its sign flipped).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/position_row/filter_pos.h"
#include "config/result.h"

namespace norva {

struct CsvInfo {
  std::optional<std::string> Name;
  std::uint32_t Camera = 0;
  double Latitude = 0;
  double Longitude = 0;
  double AbsAlt = 0;
  double RltAlt = 0;
  double Pitch = 0;
  double Roll = 0;
  double Yaw = 0;
  std::optional<double> StdHorizon;
  std::optional<double> StdHeight;
  std::uint32_t Q = 0;
  std::string Date;
  std::string Time;

  bool operator==(const CsvInfo&) const = default;
};

struct CCInfo {
  std::optional<std::string> Name;
  double Longitude = 0;
  double Latitude = 0;
  double AbsAlt = 0;
  double RltAlt = 0;
  double Pitch = 0;
  double Roll = 0;
  double Yaw = 0;

  bool operator==(const CCInfo&) const = default;
};

// Each pose value is the processed one when present, else the raw one, else 0; StdHorizon is
// sqrt(std_lat² + std_lon²) when both are present; Date "1970.1.1" and Time "0.0.0" when absent.
CsvInfo csv_info_from(const FilterPos& row);
// The same choices; Roll negated (an absent roll gives -0.0).
CCInfo cc_info_from(const FilterPos& row);

// The CSV texts: a header of the field names, then one line per row; nothing at all for no rows.
std::string csv_info_text(const std::vector<CsvInfo>& rows);
std::string cc_info_text(const std::vector<CCInfo>& rows);

}  // namespace norva
