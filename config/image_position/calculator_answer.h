// Putting the position calculator's key/value answer into a photo position row.
#pragma once

#include <vector>

#include "config/image_position/exact_pos_record.h"
#include "config/position_row/filter_pos.h"

namespace norva {

// The first answer row's eight values replace the row's eight computed fields (none included);
// later answer rows are not used; with no answer row the photo row keeps its values.
void apply_calculator_answer(const std::vector<ExactPosRecord>& answer, FilterPos& row);

}  // namespace norva
