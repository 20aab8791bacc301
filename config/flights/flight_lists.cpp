/*
 * Picks photo rows by exact flight id and splits running copies off a flight list.
 */
#include "config/flights/flight_lists.h"

namespace norva {

std::vector<FilterPos> select_flight_rows(const std::vector<FilterPos>& rows, std::string_view flight_id) {
  std::vector<FilterPos> kept;
  for (const FilterPos& row : rows) {
    // A view avoids copying the id; it refers to the row, which outlives it.
    const std::string_view id = row.flight_id ? std::string_view(*row.flight_id) : std::string_view();
    if (id == flight_id) kept.push_back(row);
  }
  return kept;
}

std::vector<std::string> take_running_flights(std::vector<FlightInfo>& flights) {
  std::vector<std::string> ids;
  // Collect the ids before erasing, because the erased flights take their ids with them.
  for (const FlightInfo& flight : flights) {
    if (flight.copyState == CopyState::Running) ids.push_back(flight.id);
  }
  std::erase_if(flights, [](const FlightInfo& flight) { return flight.copyState == CopyState::Running; });
  return ids;
}

}  // namespace norva
