/*
 * Guards one process-wide list with a reader-writer lock: put merges entries by id, copy_all
 * returns a snapshot, and change runs a caller's function on the list itself. The lock is not
 * recursive, so that function must not call back into these three.
 */
#include "handler/local_flights/local_flights.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>

namespace norva::handler::local_flights {
namespace {

std::shared_mutex lock;
std::vector<FlightInfo>& flights_list() {
  static std::vector<FlightInfo> list;
  return list;
}

}  // namespace

void put(std::vector<FlightInfo> flights) {
  const std::unique_lock guard(lock);
  auto& list = flights_list();
  for (FlightInfo& flight : flights) {
    const auto listed = std::find_if(list.begin(), list.end(), [&](const FlightInfo& f) { return f.id == flight.id; });
    if (listed == list.end()) {
      list.push_back(std::move(flight));
      continue;
    }
    // Carried over before the move, which overwrites the whole entry, state included.
    if (listed->copyState == CopyState::Running) flight.copyState = CopyState::Running;
    *listed = std::move(flight);
  }
}

std::vector<FlightInfo> copy_all() {
  const std::shared_lock guard(lock);
  return flights_list();
}

void change(const std::function<void(std::vector<FlightInfo>&)>& change) {
  const std::unique_lock guard(lock);
  change(flights_list());
}

}  // namespace norva::handler::local_flights
