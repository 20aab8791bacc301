/*
 * Builds the table on the first call; later calls share it.
 */
#include "handler/drones/process_offset_table.h"

namespace norva::handler::drones {

OffsetTable& process_offset_table() {
  static OffsetTable table;
  return table;
}

}  // namespace norva::handler::drones
