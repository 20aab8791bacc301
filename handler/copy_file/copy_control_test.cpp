#include "handler/copy_file/copy_control.h"

#include <gtest/gtest.h>

#include <optional>

#include "handler/camera_state/camera_state.h"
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
  local_flights::append({flight("a", CopyState::Running), flight("b", CopyState::Interrupted),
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

}  // namespace
}  // namespace norva::handler::copy_file
