/*
 * Looks for a NUL in path texts: each record overload hands its path fields to the string
 * overload, and the first hit ends the search.
 */
#include "app/dispatch/path_texts.h"

namespace norva::dispatch {

// The string's stored length bounds the search, so a NUL in the middle is found; an empty path
// gives false.
bool holds_nul_path(const std::string& path) { return path.find('\0') != std::string::npos; }

bool holds_nul_path(const FlightPath& disk) { return holds_nul_path(disk.disk) || holds_nul_path(disk.path); }

bool holds_nul_path(const FilterPos& row) {
  return holds_nul_path(row.path) || holds_nul_path(row.directory) || holds_nul_path(row.file_name);
}

bool holds_nul_path(const FlightInfo& flight) {
  return holds_nul_path(flight.path) || holds_nul_path(flight.photos) || holds_nul_path(flight.rawPhotos) ||
         holds_nul_path(flight.usbDisk) || holds_nul_path(flight.filterPhotos);
}

bool holds_nul_path(const MrkFlights& request) { return holds_nul_path(request.path) || holds_nul_path(request.src); }

}  // namespace norva::dispatch
