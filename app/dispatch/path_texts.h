// The paths a command's arguments carry, looked at where they enter: a path holding NUL names
// another file to the system than the text it came as (the system reads it up to the NUL), so it
// is refused before any body sees it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/flights/flight_info.h"
#include "config/flights/mrk_flights.h"
#include "config/position_row/filter_pos.h"

namespace norva::dispatch {

// True when a path text of the value holds a NUL character: the text itself, or the path fields
// of the records (a flight's folder, photos and disks; a photo row's path, folder and name; a mark
// file request's folder and source).
bool holds_nul_path(const std::string& path);
bool holds_nul_path(const FlightPath& disk);
bool holds_nul_path(const FilterPos& row);
bool holds_nul_path(const FlightInfo& flight);
bool holds_nul_path(const MrkFlights& request);

template <class T>
bool holds_nul_path(const std::vector<T>& values);

template <class T>
bool holds_nul_path(const std::optional<T>& value) {
  return value && holds_nul_path(*value);
}

template <class T>
bool holds_nul_path(const std::vector<T>& values) {
  for (const T& value : values) {
    if (holds_nul_path(value)) return true;
  }
  return false;
}

}  // namespace norva::dispatch
