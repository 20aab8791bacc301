// Removing a local flight's mosaic output: only the folder the mosaic job writes, never the flight
// folder, a folder holding (or inside) a local flight's folder, or a folder outside the "preview"
// folder the output lies in.
#pragma once

#include <string>
#include <vector>

#include "config/flights/flight_info.h"
#include "config/result.h"

namespace norva::handler::file {

// Removes the mosaic output folder of the flight `id` among `flights` (the run's local flights).
// A flight whose folder name gives no output folder, or whose output folder is missing, has
// nothing to remove (success). Refused, with the reason: an unknown flight, a flight folder that is
// no absolute path, an output folder that resolves (links followed) to, above or into a local
// flight's folder, or outside its "preview" folder.
Result<void> remove_puzzle_output(const std::string& id, const std::vector<FlightInfo>& flights);

// The same over the run's list of local flights.
Result<void> remove_puzzle_output(const std::string& id);

}  // namespace norva::handler::file
