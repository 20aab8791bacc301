// The run's in-memory list of local flights: filled by the local flight commands, changed by the
// copy, read by the mosaic jobs and by the report of interrupted flights. Kept for the whole run.
#pragma once

#include <functional>
#include <vector>

#include "config/flights/flight_info.h"

namespace norva::handler::local_flights {

// Adds `flights` under the write lock: a flight already listed (the same id) replaces its entry in
// place, the others go at the end, so the list holds one entry a flight however often it is listed.
// An entry whose copy is running stays running: the copy that runs it is the one to end it.
void put(std::vector<FlightInfo> flights);

// A copy of the whole list, under the read lock.
std::vector<FlightInfo> copy_all();

// Runs `change` with the list held for writing (no file work or waiting inside).
void change(const std::function<void(std::vector<FlightInfo>&)>& change);

}  // namespace norva::handler::local_flights
