#include "handler/puzzles/job_end.h"

#include <nlohmann/json.hpp>

#include "handler/puzzles/mapper_protocol.h"

namespace norva::handler::puzzles {

bool is_json_line(std::string_view line) { return nlohmann::json::accept(line); }

namespace {

// The numeric "state" of a JSON object line (12.0 is 12 to the page, as it is here).
std::optional<double> state_of(const nlohmann::json& parsed) {
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  const auto state = parsed.find("state");
  if (state == parsed.end() || !state->is_number()) return std::nullopt;
  return state->get<double>();
}

}  // namespace

bool claims_finished(std::string_view line) {
  return state_of(nlohmann::json::parse(line, nullptr, false)) == 12;
}

std::optional<std::string> reported_failure(std::string_view line) {
  const auto parsed = nlohmann::json::parse(line, nullptr, false);
  if (state_of(parsed) != 13) return std::nullopt;
  for (const char* key : {"error", "msg"}) {
    const auto text = parsed.find(key);
    if (text != parsed.end() && text->is_string() && !text->get<std::string>().empty()) return text->get<std::string>();
  }
  return std::string(line);
}

std::string job_end_message(const JobEnd& end) {
  if (end.interrupted) return std::string(kFinishedMessage);
  std::string why;
  if (end.runtime_failure) {
    why = "拼图进程报告失败:" + *end.runtime_failure;
  } else if (end.watch_failure) {
    why = "等待拼图进程结束失败,报错信息:" + *end.watch_failure;
  } else if (!end.status) {
    why = "拼图进程结束状态未知";
  } else if (end.status->signal != 0) {
    why = "拼图进程被信号" + std::to_string(end.status->signal) + "终止";
  } else if (end.status->code != 0) {
    why = "拼图进程异常退出,退出码:" + std::to_string(end.status->code);
  } else if (!end.output_on_disk) {
    why = "拼图进程正常结束但没有生成结果:" + end.preview + "下既没有dom瓦片目录也没有dense/tileset.json";
  } else {
    return std::string(kFinishedMessage);
  }
  if (!end.runtime_failure && !end.last_line.empty()) why += ",最后输出:" + end.last_line;
  return failed_message(why);
}

}  // namespace norva::handler::puzzles
