#include "config/flights/flight_lists.h"

#include <string_view>

namespace norva {

std::vector<FilterPos> select_flight_rows(std::vector<FilterPos> rows, const FlightInfo& flight) {
  const auto belongs = [&](const FilterPos& row) {
    const std::string_view flight_id = row.flight_id ? std::string_view(*row.flight_id) : std::string_view();
    return flight_id.find(flight.id) != std::string_view::npos;
  };
  std::erase_if(rows, [&](const FilterPos& row) { return !belongs(row); });
  return rows;
}

std::vector<std::string> running_flight_ids(std::vector<FlightInfo> flights) {
  std::vector<std::string> ids;
  for (FlightInfo& flight : flights) {
    if (flight.copyState == CopyState::Running) ids.push_back(std::move(flight.id));
  }
  return ids;
}

std::vector<std::string> flight_ids(const std::vector<const FlightInfo*>& flights) {
  std::vector<std::string> ids;
  ids.reserve(flights.size());
  for (const FlightInfo* flight : flights) ids.push_back(flight->id);
  return ids;
}

}  // namespace norva
