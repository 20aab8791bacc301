// List operations over flights and the photo position rows of flights. Every operation keeps
// the order of its input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/flights/flight_info.h"
#include "config/position_row/filter_pos.h"

namespace norva {

// Copies of the rows whose `flight_id` (absent counts as empty) is `flight_id`, exactly: the rows
// of flight "1-F1-5" never go to flight "1-F1-55" or "F1".
std::vector<FilterPos> select_flight_rows(const std::vector<FilterPos>& rows, std::string_view flight_id);

// Takes the flights whose copy is running (`copyState` 0) out of the list, which keeps the others
// in their order; the ids of the flights taken.
std::vector<std::string> take_running_flights(std::vector<FlightInfo>& flights);

}  // namespace norva
