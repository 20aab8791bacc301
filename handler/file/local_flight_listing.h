// The front end's list of local flights, refreshed from the flight folders.
#pragma once

#include "handler/runtime/app_handle.h"
#include "handler/runtime/responder.h"

namespace norva::handler::file {

// Reads the stored flights, leaves out those whose folder is gone and repeats of label and path
// (their stored files are removed), refreshes the others from their folders (at most 10 at once),
// adds them to the run's local flight list and answers them in store order.
void get_local_flight(const runtime::AppHandle& app, runtime::Responder responder);

}  // namespace norva::handler::file
