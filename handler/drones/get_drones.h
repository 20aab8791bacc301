// get_drones: the aircraft rows of a camera model, from the offset table.
#pragma once

#include <string>
#include <string_view>

#include "handler/drones/process_offset_table.h"

namespace norva::handler::drones {

// The rows whose model is the one `model` parses to, in table order, as a compact JSON array; an
// empty array when the text does not parse. Logs the outcome (info, or error for a bad model text).
std::string get_drones(std::string_view model, const OffsetTable& table = process_offset_table());

}  // namespace norva::handler::drones
