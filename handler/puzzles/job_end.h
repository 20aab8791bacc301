// How a mosaic job ends for the front end: success only after the runtime exited with code 0
// without reporting a failure and left its output on disk; an interruption ends as finished (the
// page then says "stopped").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/process/process.h"

namespace norva::handler::puzzles {

struct JobEnd {
  bool interrupted = false;
  std::optional<platform::ExitStatus> status;    // how the runtime ended, when it was waited for
  std::optional<std::string> watch_failure;      // waiting for the runtime's end failed
  std::optional<std::string> runtime_failure;    // the runtime's own state-13 report
  std::string last_line;                         // its last standard error line that was no JSON
  bool output_on_disk = false;                   // the 2-D tiles or the 3-D tile set were found
  std::string preview;                           // where they were looked for
};

// The failure text of a standard error line that reports a failure ({"state":13,…} as JSON: its
// "error" text, else its "msg", else the line); nothing for any other line.
std::optional<std::string> reported_failure(std::string_view line);

// Whether the line is the runtime's own claim to have finished ({"state":12,…} as JSON): only the
// job's end, once the runtime has exited and its output is found, may say so.
bool claims_finished(std::string_view line);

// Whether the line is a JSON value (the runtime's progress and state messages).
bool is_json_line(std::string_view line);

// The job's last run_puzzles message: {"progress":{"total":1.00},"state":12} after an interruption
// or a zero exit without a reported failure with the output on disk; else {"state":13,"error":…} saying why.
std::string job_end_message(const JobEnd& end);

}  // namespace norva::handler::puzzles
