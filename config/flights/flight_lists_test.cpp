/*
 * Checks the two list operations with small hand-made rows and flights. The helpers set only the
 * fields that matter and reduce results to plain string lists, so that content and order are
 * compared together.
 */
#include "config/flights/flight_lists.h"

#include <gtest/gtest.h>

#include <optional>

namespace norva {
namespace {

// The group name serves as a tag that tells which input row was kept, even when two rows share a
// flight id.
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

// The state is always passed in, since a default FlightInfo already counts as running.
FlightInfo flight(std::string id, CopyState state) {
  FlightInfo info;
  info.id = std::move(id);
  info.copyState = state;
  return info;
}

std::vector<std::string> ids_of(const std::vector<FlightInfo>& flights) {
  std::vector<std::string> ids;
  for (const auto& f : flights) ids.push_back(f.id);
  return ids;
}

// A flight takes the rows of its own id only: an id holding another one, or held in another one,
// is another flight.
TEST(SelectFlightRows, KeepsTheRowsOfExactlyTheFlightsId) {
  // The ids contain one another at the front and at the end, so a prefix, suffix or substring
  // match would keep too many rows: "1-F1" begins three of them and must select none.
  const std::vector<FilterPos> rows = {row_of("1-F1-5", "a"), row_of("1-F1-55", "b"), row_of("x1-F1-5", "c"),
                                       row_of(std::nullopt, "d"), row_of("F1", "e"), row_of("1-F1-5", "f")};
  const struct {
    std::string id;
    std::vector<std::string> kept;
  } cases[] = {
      {"1-F1-5", {"a", "f"}},
      {"1-F1-55", {"b"}},
      {"F1", {"e"}},
      {"1-F1", {}},
      {"", {"d"}},  // only the row without a flight id
  };
  for (const auto& c : cases) EXPECT_EQ(groups(select_flight_rows(rows, c.id)), c.kept) << c.id;
  EXPECT_TRUE(select_flight_rows({}, "1-F1-5").empty());
  EXPECT_EQ(rows.size(), 6u);  // the rows read stay as they were
}

TEST(TakeRunningFlights, RemovesOnlyRunningFlightsKeepingOrder) {
  using S = CopyState;
  struct Case {
    std::vector<FlightInfo> list;
    std::vector<std::string> taken;
    std::vector<std::string> kept;
  };
  // Covers an empty list, a mix, a list emptied completely and one left untouched. Two running
  // flights with the same id are both taken, and the id is returned twice.
  const std::vector<Case> cases = {
      {{}, {}, {}},
      {{flight("a", S::Running), flight("b", S::Interrupted), flight("c", S::Running), flight("d", S::Finished)},
       {"a", "c"},
       {"b", "d"}},
      {{flight("a", S::Running), flight("a", S::Running)}, {"a", "a"}, {}},
      {{flight("x", S::Finished), flight("y", S::Interrupted)}, {}, {"x", "y"}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Works on a copy, as the function edits its list in place and the cases are const.
    auto list = cases[i].list;
    EXPECT_EQ(take_running_flights(list), cases[i].taken) << i;
    EXPECT_EQ(ids_of(list), cases[i].kept) << i;
  }
}

}  // namespace
}  // namespace norva
