/*
 * Copies the first answer row's optionals over the photo row unconditionally, so an empty answer
 * cell also clears a value computed earlier.
 */
#include "config/image_position/calculator_answer.h"

namespace norva {

void apply_calculator_answer(const std::vector<ExactPosRecord>& answer, FilterPos& row) {
  if (answer.empty()) return;
  const ExactPosRecord& first = answer.front();
  row.p_lat = first.p_lat;
  row.p_lon = first.p_lon;
  row.p_abs_alt = first.p_abs_alt;
  row.p_rlt_alt = first.p_rlt_alt;
  row.p_pitch = first.p_pitch;
  row.p_roll = first.p_roll;
  row.p_roll_cc = first.p_roll_cc;
  row.p_yaw = first.p_yaw;
}

}  // namespace norva
