// The last message of a mosaic job: success only after a zero exit without a reported failure, with
// the output on disk.
#include "handler/puzzles/job_end.h"

#include <gtest/gtest.h>

#include <string>

#include "handler/puzzles/mapper_protocol.h"

namespace norva::handler::puzzles {
namespace {

// The status is given as exit code, then signal.
platform::ExitStatus exited(int code) { return {code, 0}; }
// The code of -1 is not zero either, so this status is reported as a signal only because
// job_end_message looks at the signal before the code.
platform::ExitStatus killed(int signal) { return {-1, signal}; }

// The expected messages are written out in full, which pins the order of the keys and the absence
// of "last" when there is no last line.
TEST(PuzzleJobEnd, SuccessOnlyAfterAZeroExit) {
  struct Case {
    const char* what;
    JobEnd end;
    std::string expected;
  };
  // Several rows set two facts at once to fix which one wins: exit code 3 outweighs output found
  // on disk, an interruption outweighs signal 9, and a state-13 report outweighs a zero exit and
  // drops the last line "x".
  const Case cases[] = {
      {"exit 0 with output", {.status = exited(0), .output_on_disk = true}, std::string(kFinishedMessage)},
      {"exit 0 without output", {.status = exited(0), .last_line = "frames 2 ended", .preview = "/F/preview/a_F1"},
       R"({"state":13,"error":"拼图进程正常结束但没有生成结果:/F/preview/a_F1下既没有dom瓦片目录也没有dense/tileset.json)"
       R"(,最后输出:frames 2 ended","reason":"no_output","detail":"/F/preview/a_F1","last":"frames 2 ended"})"},
      {"exit 0, interrupted", {.interrupted = true, .status = exited(0)}, std::string(kFinishedMessage)},
      {"exit 3 with output", {.status = exited(3), .output_on_disk = true},
       R"({"state":13,"error":"拼图进程异常退出,退出码:3","reason":"exit_code","detail":"3"})"},
      {"killed by the interruption", {.interrupted = true, .status = killed(9)}, std::string(kFinishedMessage)},
      {"exit 3", {.status = exited(3), .last_line = "frames 2 ended"},
       R"({"state":13,"error":"拼图进程异常退出,退出码:3,最后输出:frames 2 ended","reason":"exit_code","detail":"3",)"
       R"("last":"frames 2 ended"})"},
      {"killed by another", {.status = killed(9)}, R"({"state":13,"error":"拼图进程被信号9终止","reason":"signal","detail":"9"})"},
      {"state 13, exit 0", {.status = exited(0), .runtime_failure = "out of memory", .last_line = "x"},
       R"({"state":13,"error":"拼图进程报告失败:out of memory","reason":"runtime_reported","detail":"out of memory"})"},
      {"the wait failed", {.watch_failure = "No child processes"},
       R"({"state":13,"error":"等待拼图进程结束失败,报错信息:No child processes","reason":"wait","detail":"No child processes"})"},
      {"never waited for", {}, R"({"state":13,"error":"拼图进程结束状态未知","reason":"end_unknown","detail":""})"},
  };
  // The expectation does not stop the loop, so one run shows each row that differs, labelled by
  // its description.
  for (const auto& c : cases) EXPECT_EQ(job_end_message(c.end), c.expected) << c.what;
}

TEST(PuzzleJobEnd, ReportedFailures) {
  EXPECT_EQ(reported_failure(R"({"state":13,"error":"no overlap"})"), "no overlap");
  // The state may come after the text, as keys are looked up by name.
  EXPECT_EQ(reported_failure(R"({"msg":"bad photos","state":13})"), "bad photos");
  // With neither text present the whole line becomes the failure.
  EXPECT_EQ(reported_failure(R"({"state":13})"), R"({"state":13})");
  EXPECT_EQ(reported_failure(R"({"progress":{"total":0.5},"state":4})"), std::nullopt);
  // A state written as a string does not count, even when its digits match.
  EXPECT_EQ(reported_failure(R"({"state":"13"})"), std::nullopt);
  EXPECT_EQ(reported_failure("state 13"), std::nullopt);
  // Valid JSON but no object, so it has no state to read.
  EXPECT_EQ(reported_failure("[13]"), std::nullopt);
  // The state is compared as a double, which makes 13.0 equal to 13.
  EXPECT_EQ(reported_failure(R"({"state":13.0,"error":"x"})"), "x");
  EXPECT_TRUE(is_json_line(R"({"state":4})"));
  EXPECT_FALSE(is_json_line("frames 2 ended"));
}

TEST(PuzzleJobEnd, TheRuntimesOwnFinishingLine) {
  EXPECT_TRUE(claims_finished(R"({"progress":{"total":1.00},"state":12})"));
  EXPECT_TRUE(claims_finished(R"({"state":12.0})"));
  // A full progress alone is not a claim to have finished; the state decides.
  EXPECT_FALSE(claims_finished(R"({"progress":{"total":1.00},"state":4})"));
  EXPECT_FALSE(claims_finished(R"({"state":"12"})"));
  EXPECT_FALSE(claims_finished("state 12"));
}

}  // namespace
}  // namespace norva::handler::puzzles
