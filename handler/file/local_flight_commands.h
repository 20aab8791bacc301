// The stored local flights: save, add by id and delete. Flight ids that are not one plain file
// name are refused.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "config/flights/flight_info.h"
#include "config/result.h"
#include "handler/runtime/app_handle.h"

namespace norva::handler::file {

// The folder of the stored flights, and the file of a flight id (refused unless the id is one
// plain file name).
std::filesystem::path flight_folder(const runtime::AppHandle& app);
Result<std::filesystem::path> stored_flight_file(const std::filesystem::path& folder, const std::string& id);

// Stores each flight (its id names the file); each stored one joins the run's list. A flight that
// cannot be stored is logged and the others still go; the first failure is answered.
Result<void> save_flight(const std::vector<FlightInfo>& flights, const runtime::AppHandle& app);

// The stored flights of the given ids, in order, added to the run's list; the first that cannot be
// read fails the whole call with "asset not found: <error>" and adds nothing.
Result<std::vector<FlightInfo>> add_flight_local(const std::vector<std::string>& ids, const runtime::AppHandle& app);

// Removes the stored file of each id in order; the first failure ends the call with its text.
Result<void> delete_local_flight(const std::vector<std::string>& ids, const runtime::AppHandle& app);

}  // namespace norva::handler::file
