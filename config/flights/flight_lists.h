// List operations over flights and the photo position rows of flights. Every operation keeps
// the order of its input.
#pragma once

#include <string>
#include <vector>

#include "config/flights/flight_info.h"
#include "config/position_row/filter_pos.h"

namespace norva {

// The rows whose `flight_id` (absent counts as empty) contains the flight's `id`.
std::vector<FilterPos> select_flight_rows(std::vector<FilterPos> rows, const FlightInfo& flight);

// The ids of the flights whose copy is running (`copyState` 0).
std::vector<std::string> running_flight_ids(std::vector<FlightInfo> flights);

// The ids of the given flights.
std::vector<std::string> flight_ids(const std::vector<const FlightInfo*>& flights);

}  // namespace norva
