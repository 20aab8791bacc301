// Stopping a flight copy: the stop request (COPY_STATE, kept with the camera state), the report that
// a copy has stopped (COPY_INTERRUPTED, with the calls waiting for it), and the three commands acting
// on them over the run's list of local flights. Cancelling also cancels the flight-file deletions,
// which keep a flag of their own.
#pragma once

#include <string>
#include <vector>

#include "config/flights/flight_info.h"
#include "handler/runtime/flag_waiters.h"
#include "handler/runtime/responder.h"

namespace norva::handler::copy_file {

struct CopyControl {
  // COPY_INTERRUPTED: set by the copy job when it stopped on a request; waiting calls complete then.
  runtime::FlagWaiters interrupted;
};

// The process-wide copy control.
CopyControl& copy_control();

// Marks the start of an import: the stop request and the interruption report both cleared.
void begin_copy_run();

// True when the running copy must stop.
bool copy_stop_requested();

// cancel_copy: asks the copy to stop and drops the running flights (copyState 0) from the list of
// local flights; answers their ids in list order.
std::vector<std::string> cancel_copy();

// get_interrupt_flag: answers true once the copy job has reported an interruption. A call made
// before that stays pending without holding a thread.
void get_interrupt_flag(runtime::Responder responder);

// get_interrupt_flight: the flights whose copy was interrupted (copyState 1), in list order.
std::vector<FlightInfo> get_interrupt_flight();

}  // namespace norva::handler::copy_file
