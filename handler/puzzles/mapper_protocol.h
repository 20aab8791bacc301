// What a mosaic job hands the mapping runtime and what the front end gets of it: the task
// description on the runtime's command line, the end frame, and the run_puzzles messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace norva::handler::puzzles {

// The end of the frame stream: a frame with the empty text, and a line feed (13 bytes).
inline constexpr std::string_view kEndFrame = "{\"frame\":\"\"}\n";

// The message of a job whose runtime has ended (38 characters).
inline constexpr std::string_view kFinishedMessage = R"({"progress":{"total":1.00},"state":12})";

// The task description as compact JSON, keys in their fixed order:
// {"home":…,"dataset":{"live":true,"form":"kelvo_frame","frame_cnt":n},"locate":{"method":"legacy_sfm"},
//  "dom":{"tiling":{"storage":1}}}
std::string mapper_task_json(std::string_view home, std::uint32_t frame_cnt);

// The runtime's arguments: "--task" and the Base64 of the task description.
std::string mapper_task_argument(std::string_view home, std::uint32_t frame_cnt);

// The payload of run_puzzles: {"msg":…,"output_type":"stderr","id":…}.
std::string puzzle_event_payload(std::string_view msg, std::string_view id);

}  // namespace norva::handler::puzzles
