/*
 * Keeps one process-wide stop request and interruption report: cancel_copy raises the request that
 * running copy steps poll, and begin_copy_run clears both before the next run.
 */
#include "handler/copy_file/copy_control.h"

#include <algorithm>

#include "config/flights/flight_lists.h"
#include "handler/camera_state/camera_state.h"
#include "handler/file/deletion_cancel.h"
#include "handler/local_flights/local_flights.h"

namespace norva::handler::copy_file {

CopyControl& copy_control() {
  static CopyControl control;
  return control;
}

// Leaves the deletion cancel raised by cancel_copy in force; that flag is cleared separately.
void begin_copy_run() {
  camera_state::camera_state().copy_state.store(false);
  copy_control().interrupted.clear();
}

bool copy_stop_requested() { return camera_state::camera_state().copy_state.load(); }

std::vector<std::string> cancel_copy() {
  // The request is visible before any lock is taken, so running copy steps stop at once.
  camera_state::camera_state().copy_state.store(true);
  file::cancel_deletions();
  std::vector<std::string> ids;
  // With a and c running and b interrupted, this yields a, c and leaves b listed.
  local_flights::change([&ids](std::vector<FlightInfo>& flights) { ids = take_running_flights(flights); });
  return ids;
}

// Once the report is set, later calls complete at once until begin_copy_run clears it.
void get_interrupt_flag(runtime::Responder responder) { copy_control().interrupted.wait(std::move(responder), "true"); }

std::vector<FlightInfo> get_interrupt_flight() {
  std::vector<FlightInfo> interrupted;
  // The loop walks a copy, so moving flights out leaves the shared list intact.
  for (FlightInfo& flight : local_flights::copy_all()) {
    if (flight.copyState == CopyState::Interrupted) interrupted.push_back(std::move(flight));
  }
  return interrupted;
}

}  // namespace norva::handler::copy_file
