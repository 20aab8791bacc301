// OFFSET_TABLE: the offset table of this run, loaded once at start-up and read by get_drones.
#pragma once

#include "config/image_position/offset_table.h"

namespace norva::handler::drones {

// The process-wide table; empty until start-up loads it.
OffsetTable& process_offset_table();

}  // namespace norva::handler::drones
