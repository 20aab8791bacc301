// The key/value text the position calculator reads for one photo row: only the members it reads,
// under its own names (Id, Camera, Group, the drone's position and attitude, the gimbal angles
// X_Pitch, X_Roll, X_Yaw, and the seven given P_ values), numbers written as numbers.
#pragma once

#include <string>

#include "config/position_row/filter_pos.h"
#include "config/result.h"

namespace norva::handler::pos_calculator {

// Pairs "key=value" joined by ","; an absent or non-finite value is left out. Fails when the Id or
// the group text holds "," or "=", which would change other pairs.
Result<std::string> calculator_kv_text(const FilterPos& row);

}  // namespace norva::handler::pos_calculator
