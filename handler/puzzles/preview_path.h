// The mosaic output folder of a flight folder, shared by the mosaic jobs, the loading of local
// flights and the removal of a mosaic's output.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace norva::handler::puzzles {

// "preview" put before the leftmost run of word characters, "_", word characters (Unicode word
// class: letters and digits of any script, combining marks, connector punctuation). On this
// system's paths the run is looked for in the flight folder's own name only, so the output folder
// sits beside the flight:
//   /home/john_doe/flights/0506_F007 -> /home/john_doe/flights/preview/0506_F007
// A drive-letter path ("D:\…") keeps the rule over its whole text with "preview\":
//   D:\F\20240501_F1 -> D:\F\preview\20240501_F1    D:\my_data\F\x_1 -> D:\preview\my_data\F\x_1
// Nothing when there is no run: such a flight has no mosaic output folder (never the flight folder
// itself). Bytes that are not UTF-8 never take part in a run.
std::optional<std::string> puzzle_preview_path(std::string_view flight_folder);

// Whether the text is a drive-letter path ("D:\", "D:/" or "\\server\").
bool is_drive_letter_path(std::string_view path);

}  // namespace norva::handler::puzzles
