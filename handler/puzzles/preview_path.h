// The mosaic preview folder of a flight folder, shared by the mosaic jobs and the loading of local
// flights.
#pragma once

#include <string>
#include <string_view>

namespace norva::handler::puzzles {

// "preview/" put before the leftmost match of "(\w+)_(\w+)" (Unicode word characters: letters and
// digits of any script, combining marks, connector punctuation); the text unchanged without a
// match. Bytes that are not UTF-8 never take part in a match.
//   /F/20240501_F1 -> /F/preview/20240501_F1      /my_data/F/x_1 -> /preview/my_data/F/x_1
std::string puzzle_preview_path(std::string_view flight_folder);

}  // namespace norva::handler::puzzles
