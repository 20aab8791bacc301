// The names a flight import gives the photos it copies: the flight number taken from the flight's
// label, and each photo's new file name and target path from its position row.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/position_row/filter_pos.h"
#include "config/result.h"

namespace norva::handler::copy_file {

// The word characters after the first "_F" of the label ("20240501_F12" → "12", "a_F12_b" →
// "12_b"); "000" without one. Always one plain file-name component.
std::string flight_number_text(std::string_view label);

// The flight number of a flight folder, as above but none without "_F" and word characters.
std::optional<std::string> folder_flight_number(std::string_view folder);

struct PhotoName {
  std::string name;                   // "<lens letter>_<flight number>_<group_name>.JPG"
  std::optional<std::string> target;  // <folder>/<name>; none when the row has no directory
};

// The photo's new name and target. The lens letter is the first character of photogroup_name,
// a to z in capitals ("X" when absent or empty). A filtered row (filter true) goes to an "ignore"
// folder put just above the first folder of its directory whose name holds "_F" followed by word
// characters. Refused when the name would not be one plain file-name component (a group_name or
// lens letter holding "/", for instance).
Result<PhotoName> photo_file_name(std::string_view flight_number, const FilterPos& row);

}  // namespace norva::handler::copy_file
