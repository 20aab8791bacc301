// The front end's list of local flights, refreshed from the flight folders.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "config/flights/flight_info.h"
#include "handler/runtime/app_handle.h"
#include "handler/runtime/responder.h"

namespace norva::handler::file {

// Reads the stored flights, leaves out those whose folder is missing (their records stay) and
// repeats of label and path (their stored files are removed), refreshes the others from their folders (at most 10 at once),
// adds them to the run's local flight list and answers them in store order. A flight whose copy
// has not finished is listed as stored even without its folder, so that its copy can be continued.
void get_local_flight(const runtime::AppHandle& app, runtime::Responder responder);

// The same refresh for the stored flights of `ids` only (a copy that finished): `done` gets the
// refreshed flights, in store order, after they joined the run's list. Nothing happens, and `done`
// is not called, when the store cannot be read.
void list_local_flights(const runtime::AppHandle& app, const std::vector<std::string>& ids,
                        std::function<void(std::vector<FlightInfo>)> done);

}  // namespace norva::handler::file
