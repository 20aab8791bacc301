#include "handler/local_flights/local_flights.h"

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

void append(std::vector<FlightInfo> flights) {
  const std::unique_lock guard(lock);
  auto& list = flights_list();
  list.insert(list.end(), std::make_move_iterator(flights.begin()), std::make_move_iterator(flights.end()));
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
