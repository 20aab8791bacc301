/*
 * Words a job failure twice over: as a Chinese sentence for the log and as a JSON message that
 * carries this sentence beside the bare reason and detail. Both draw on one table that gives each
 * reason its fixed word and the text around the detail, so a new reason needs its entry there.
 */
#include "handler/puzzles/job_failure.h"

#include "config/codec/writer.h"

namespace norva::handler::puzzles {
namespace {

// The pointers refer to string literals, which live as long as the program; this lets reason_word
// return one from a temporary.
struct Wording {
  const char* word;
  const char* before;  // the log text before the detail
  const char* after;   // and after it
};

// There is no default case, so a compiler that checks switches over enums can warn when a reason
// has no entry.
Wording wording(FailureReason reason) {
  switch (reason) {
    case FailureReason::unknown_flight: return {"unknown_flight", "拼图架次不存在:", ""};
    case FailureReason::no_output_folder:
      return {"no_output_folder", "架次目录名中没有下划线连接的名称,无法确定拼图目录:", ""};
    case FailureReason::output_folder: return {"output_folder", "创建拼图目录失败,报错信息:", ""};
    case FailureReason::no_down_lens: return {"no_down_lens", "拼图架次中没有下视镜头目录:", ""};
    case FailureReason::runtime_start: return {"runtime_start", "启动拼图进程失败,报错信息:", ""};
    case FailureReason::runtime_reported: return {"runtime_reported", "拼图进程报告失败:", ""};
    case FailureReason::wait: return {"wait", "等待拼图进程结束失败,报错信息:", ""};
    case FailureReason::end_unknown: return {"end_unknown", "拼图进程结束状态未知", ""};
    // The one sentence besides no_output that goes on after the detail: signal 9 reads
    // "拼图进程被信号9终止".
    case FailureReason::signal: return {"signal", "拼图进程被信号", "终止"};
    case FailureReason::exit_code: return {"exit_code", "拼图进程异常退出,退出码:", ""};
    case FailureReason::no_output:
      return {"no_output", "拼图进程正常结束但没有生成结果:", "下既没有dom瓦片目录也没有dense/tileset.json"};
  }
  return {"unknown", "拼图失败:", ""};
}

}  // namespace

const char* reason_word(FailureReason reason) { return wording(reason).word; }

std::string failure_text(const JobFailure& failure) {
  const Wording w = wording(failure.reason);
  std::string text = std::string(w.before) + failure.detail + w.after;
  if (!failure.last_line.empty()) text += ",最后输出:" + failure.last_line;
  return text;
}

std::string failed_message(const JobFailure& failure) {
  std::string json = "{\"state\":13,\"error\":";
  // The literal before it ends at the colon, as the writer adds the quotes itself.
  codec::append_json_string(json, failure_text(failure));
  json += ",\"reason\":";
  codec::append_json_string(json, reason_word(failure.reason));
  json += ",\"detail\":";
  codec::append_json_string(json, failure.detail);
  // An empty last line leaves its key out, while "detail" is written even when empty.
  if (!failure.last_line.empty()) {
    json += ",\"last\":";
    codec::append_json_string(json, failure.last_line);
  }
  return json + "}";
}

}  // namespace norva::handler::puzzles
