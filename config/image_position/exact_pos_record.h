// The position calculator's key/value answer: the computed position and attitude of one photo.
#pragma once

#include <optional>

#include "config/csv/csv_record.h"

namespace norva {

struct ExactPosRecord {
  std::optional<double> p_lat;
  std::optional<double> p_lon;
  std::optional<double> p_abs_alt;
  std::optional<double> p_rlt_alt;
  std::optional<double> p_pitch;
  std::optional<double> p_roll;
  std::optional<double> p_roll_cc;
  std::optional<double> p_yaw;

  bool operator==(const ExactPosRecord&) const = default;
};

// Column names "P_Lat" ... "P_Yaw"; no column is required.
csv::CsvRecordType<ExactPosRecord> exact_pos_record_csv();

}  // namespace norva
