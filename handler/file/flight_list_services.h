// List services of the local flights, also used by the copy, the photo reading and the drive
// handling.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/flights/flight_info.h"

namespace norva::handler::file {

// The records in order, each dropped when an earlier kept one has the same `label` and `path`.
std::vector<FlightInfo> drop_matching_entries(std::vector<FlightInfo> records);

// `total` plus the lengths of the files whose metadata can be read (others skipped silently).
std::uint64_t sum_file_sizes(const std::vector<std::string>& paths, std::uint64_t total);

// "<folder>/<n>.txt" for each number, in order; the folder text is used unchanged (a folder ending
// in "/" gives two in a row, which the system reads as one).
std::vector<std::string> numbered_txt_paths(const std::vector<std::uint32_t>& numbers, const std::string& folder);

}  // namespace norva::handler::file
