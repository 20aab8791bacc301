// The down-view photos of a flight folder for a mosaic job.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norva::handler::puzzles {

// The first folder in listing order (a link to a folder does not count) whose name begins with
// "X", "x", "Down" or "down": its path. Nothing when there is none or the folder cannot be listed.
std::optional<std::string> find_lens_folder(const std::string& flight_folder);

struct LensListing {
  // Every entry of the folder, whatever it is: the runtime's frame count.
  std::uint32_t entries = 0;
  // The paths of the entries whose name begins with "X" or holds a lower-case "x", in listing order
  // (the name alone decides: files, folders and other entries alike).
  std::vector<std::string> photos;
};

// The lens folder's listing; empty when it cannot be listed.
LensListing list_lens_folder(const std::string& lens_folder);

}  // namespace norva::handler::puzzles
