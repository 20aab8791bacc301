// Why a mosaic job failed, as the run_puzzles message tells the page: a fixed word for the reason
// and what it names (a folder, an exit code, a system error, the runtime's own text), so the page
// words it in the interface language; the Chinese text beside them is the log's.
#pragma once

#include <string>

namespace norva::handler::puzzles {

enum class FailureReason {
  unknown_flight,    // detail: the job id
  no_output_folder,  // detail: the flight folder, whose name gives no output folder
  output_folder,     // detail: why the output folder could not be made
  no_down_lens,      // detail: the flight folder
  runtime_start,     // detail: why the runtime could not start
  runtime_reported,  // detail: the runtime's own failure text
  wait,              // detail: why its end could not be waited for
  end_unknown,       // no detail
  signal,            // detail: the signal number
  exit_code,         // detail: the exit code
  no_output,         // detail: the output folder
};

struct JobFailure {
  FailureReason reason;
  std::string detail;
  std::string last_line;  // the runtime's last standard error line that was no JSON, if any
};

// The reason's word in the message: "exit_code", "no_output", …
const char* reason_word(FailureReason reason);

// The log's text: "拼图进程异常退出,退出码:3,最后输出:frames 2 ended" and the like.
std::string failure_text(const JobFailure& failure);

// {"state":13,"error":<log text>,"reason":<word>,"detail":<detail>[,"last":<last line>]}
std::string failed_message(const JobFailure& failure);

}  // namespace norva::handler::puzzles
