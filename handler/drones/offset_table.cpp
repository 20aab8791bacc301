/*
 * Swaps in new aircraft rows under the mutex that with_rows holds, so readers never see a mix.
 */
#include "handler/drones/offset_table.h"

namespace norva::handler::drones {

void OffsetTable::replace(std::vector<DroneRow> rows) {
  std::lock_guard lock(mutex_);
  rows_ = std::move(rows);
}

OffsetTable& offset_table() {
  static OffsetTable table;
  return table;
}

}  // namespace norva::handler::drones
