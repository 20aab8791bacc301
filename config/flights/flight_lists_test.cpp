#include "config/flights/flight_lists.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

FilterPos row_of(std::optional<std::string> flight_id, std::string group) {
  FilterPos row;
  row.flight_id = std::move(flight_id);
  row.group_name = std::move(group);
  return row;
}

std::vector<std::string> groups(const std::vector<FilterPos>& rows) {
  std::vector<std::string> out;
  for (const FilterPos& row : rows) out.push_back(row.group_name);
  return out;
}

TEST(SelectFlightRows, KeepsRowsWhoseFlightIdContainsTheFlight) {
  const std::vector<FilterPos> rows = {row_of("1-F1-100", "a"), row_of("x1-F1-100y", "b"), row_of(std::nullopt, "c"),
                                       row_of("F1-1", "d"), row_of("1-F1-100", "e")};
  FlightInfo flight;
  flight.id = "1-F1-100";
  EXPECT_EQ(groups(select_flight_rows(rows, flight)), (std::vector<std::string>{"a", "b", "e"}));
  flight.id = "";
  EXPECT_EQ(groups(select_flight_rows(rows, flight)), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_TRUE(select_flight_rows({}, flight).empty());
}

TEST(RunningFlightIds, TakesFlightsInStateZero) {
  std::vector<FlightInfo> flights(4);
  const CopyState states[] = {CopyState::Running, CopyState::Finished, CopyState::Running, CopyState::Interrupted};
  for (std::size_t i = 0; i < flights.size(); ++i) {
    flights[i].id = "f" + std::to_string(i);
    flights[i].copyState = states[i];
  }
  EXPECT_EQ(running_flight_ids(flights), (std::vector<std::string>{"f0", "f2"}));
  flights[0].copyState = flights[2].copyState = CopyState::Finished;
  EXPECT_TRUE(running_flight_ids(flights).empty());
  EXPECT_EQ(flight_ids({&flights[3], &flights[1]}), (std::vector<std::string>{"f3", "f1"}));
}

}  // namespace
}  // namespace norva
