#include "handler/puzzles/mapper_protocol.h"

#include <algorithm>

#include "config/codec/writer.h"
#include "config/base64/base64.h"

namespace norva::handler::puzzles {

std::string mapper_task_json(std::string_view home, std::uint32_t frame_cnt) {
  std::string json = "{\"home\":";
  codec::append_json_string(json, home);
  json += ",\"dataset\":{\"live\":true,\"form\":\"kelvo_frame\",\"frame_cnt\":" + std::to_string(frame_cnt) +
          "},\"locate\":{\"method\":\"legacy_sfm\"},\"dom\":{\"tiling\":{\"storage\":1}}}";
  return json;
}

std::string mapper_task_argument(std::string_view home, std::uint32_t frame_cnt) {
  return base64::encode(mapper_task_json(home, frame_cnt));
}

std::string failed_message(std::string_view error) {
  std::string json = "{\"state\":13,\"error\":";
  codec::append_json_string(json, error);
  return json + "}";
}

std::string puzzle_event_payload(std::string_view msg, std::string_view id) {
  std::string json = "{\"msg\":";
  codec::append_json_string(json, msg);
  json += ",\"output_type\":\"stderr\",\"id\":";
  codec::append_json_string(json, id);
  return json + "}";
}

std::string elapsed_text(std::chrono::nanoseconds elapsed) {
  const std::uint64_t ns = elapsed.count() < 0 ? 0 : static_cast<std::uint64_t>(elapsed.count());
  struct Unit {
    std::uint64_t size;
    int digits;
    const char* suffix;
  };
  const Unit unit = ns >= 1'000'000'000 ? Unit{1'000'000'000, 9, "s"}
                    : ns >= 1'000'000   ? Unit{1'000'000, 6, "ms"}
                    : ns >= 1'000       ? Unit{1'000, 3, "µs"}
                                        : Unit{1, 0, "ns"};
  std::string text = std::to_string(ns / unit.size);
  std::string fraction = std::to_string(ns % unit.size);
  fraction.insert(0, static_cast<std::size_t>(unit.digits) - std::min<std::size_t>(fraction.size(), unit.digits), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (unit.digits > 0 && !fraction.empty()) text += "." + fraction;
  return text + unit.suffix;
}

}  // namespace norva::handler::puzzles
