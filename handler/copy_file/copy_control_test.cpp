#include "handler/copy_file/copy_control.h"

#include <gtest/gtest.h>

#include <optional>

#include "handler/camera_state/camera_state.h"
#include "handler/copy_file/copy_job.h"
#include "handler/file/deletion_cancel.h"
#include "handler/local_flights/local_flights.h"

namespace norva::handler::copy_file {
namespace {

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

TEST(CopyControl, CancelStopsTheCopyAndListsOnlyInterruptedFlightsAfterwards) {
  local_flights::change([](std::vector<FlightInfo>& flights) { flights.clear(); });
  local_flights::put({flight("a", CopyState::Running), flight("b", CopyState::Interrupted),
                         flight("c", CopyState::Running), flight("d", CopyState::Finished)});
  begin_copy_run();
  EXPECT_FALSE(copy_stop_requested());
  EXPECT_EQ(cancel_copy(), (std::vector<std::string>{"a", "c"}));
  EXPECT_TRUE(copy_stop_requested());
  EXPECT_TRUE(file::deletions_cancelled());
  EXPECT_EQ(ids_of(get_interrupt_flight()), (std::vector<std::string>{"b"}));
  // A cancel with nothing running still asks to stop; the next run clears the request only.
  begin_copy_run();
  EXPECT_TRUE(cancel_copy().empty());
  EXPECT_TRUE(copy_stop_requested());
  begin_copy_run();
  EXPECT_FALSE(copy_stop_requested());
  EXPECT_TRUE(file::deletions_cancelled());
  local_flights::change([](std::vector<FlightInfo>& flights) { flights.clear(); });
  file::clear_deletion_cancel();
}

TEST(CopyControl, InterruptFlagWaitsUntilReportedAndAgainAfterTheNextRun) {
  begin_copy_run();
  std::optional<std::string> first;
  get_interrupt_flag(runtime::Responder([&](bool ok, std::string json) {
    EXPECT_TRUE(ok);
    first = json;
  }));
  EXPECT_FALSE(first);
  copy_control().interrupted.set();
  EXPECT_EQ(first, "true");

  std::optional<std::string> second;
  get_interrupt_flag(runtime::Responder([&](bool, std::string json) { second = json; }));
  EXPECT_EQ(second, "true");

  begin_copy_run();
  std::optional<std::string> third;
  get_interrupt_flag(runtime::Responder([&](bool, std::string json) { third = json; }));
  EXPECT_FALSE(third);
  copy_control().interrupted.set();
  EXPECT_EQ(third, "true");
  begin_copy_run();
}

std::vector<std::pair<std::string, CopyState>> states() {
  std::vector<std::pair<std::string, CopyState>> states;
  for (const auto& f : local_flights::copy_all()) states.emplace_back(f.id, f.copyState);
  return states;
}

// Two imports overlap when the page starts one while the last one's copy job has not yet run: the
// earlier job must leave the later import's running flights to it.
TEST(CopyJob, EndsOnlyTheRunningFlightsItsImportNames) {
  local_flights::change([](std::vector<FlightInfo>& flights) { flights.clear(); });
  local_flights::put({flight("earlier", CopyState::Running), flight("later", CopyState::Running),
                         flight("waiting", CopyState::Interrupted)});
  begin_copy_run();
  // Without a database no flight can be judged copied: the named running one is interrupted.
  copy_flight_job({}, nullptr, {}, CopyFailures{}, {"earlier", "waiting", "0-none"});
  EXPECT_EQ(states(), (std::vector<std::pair<std::string, CopyState>>{
                          {"earlier", CopyState::Interrupted},
                          {"later", CopyState::Running},
                          {"waiting", CopyState::Interrupted}}));
  // A job whose import named nothing of the list changes nothing.
  copy_flight_job({}, nullptr, {}, CopyFailures{}, {"0-none"});
  EXPECT_EQ(states()[1], std::make_pair(std::string("later"), CopyState::Running));
  local_flights::change([](std::vector<FlightInfo>& flights) { flights.clear(); });
  begin_copy_run();
}

}  // namespace
}  // namespace norva::handler::copy_file
