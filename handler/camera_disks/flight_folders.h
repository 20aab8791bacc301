// The flight folders a camera writes under DCIM ("100NORVA", "101NORVA", or plain numbers), and the
// order they are shown in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norva::handler::camera_disks {

// Whether a DCIM entry of this name, a directory (links are not followed) or not, is a flight
// folder: it contains "NORVA", "TAVEN" or "TOLK", or is decimal digits only.
bool is_flight_folder_name(std::string_view name, bool is_directory);

// The first run of decimal digits in `name`, as written (leading zeros kept); nothing without one.
std::optional<std::string> natural_number_key(std::string_view name);

// Whether `a` goes before `b`: the greater key first, keys compared as byte strings (so "9"
// before "10"); a name without digits after every name with them.
bool flight_folder_order(std::string_view a, std::string_view b);

// `names` sorted stably in flight_folder_order.
void sort_flight_folders(std::vector<std::string>& names);

}  // namespace norva::handler::camera_disks
