/*
 * Builds the JSON texts by appending to a string, which keeps the keys in the order written here.
 * Caller-supplied text goes through append_json_string, and the task description is then
 * Base64-encoded for use as an argument.
 */
#include "handler/puzzles/mapper_protocol.h"

#include "config/codec/writer.h"
#include "config/base64/base64.h"

namespace norva::handler::puzzles {

std::string mapper_task_json(std::string_view home, std::uint32_t frame_cnt) {
  std::string json = "{\"home\":";
  // This call adds the surrounding quotes as well as the escapes, so the literals around it carry
  // none.
  codec::append_json_string(json, home);
  json += ",\"dataset\":{\"live\":true,\"form\":\"kelvo_frame\",\"frame_cnt\":" + std::to_string(frame_cnt) +
          "},\"locate\":{\"method\":\"legacy_sfm\"},\"dom\":{\"tiling\":{\"storage\":1}}}";
  return json;
}

std::string mapper_task_argument(std::string_view home, std::uint32_t frame_cnt) {
  return base64::encode(mapper_task_json(home, frame_cnt));
}

std::string puzzle_event_payload(std::string_view msg, std::string_view id) {
  std::string json = "{\"msg\":";
  codec::append_json_string(json, msg);
  json += ",\"output_type\":\"stderr\",\"id\":";
  codec::append_json_string(json, id);
  return json + "}";
}

}  // namespace norva::handler::puzzles
