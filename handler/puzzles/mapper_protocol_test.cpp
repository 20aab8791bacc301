// The task description, its argument and the run_puzzles texts.
#include "handler/puzzles/mapper_protocol.h"

#include <gtest/gtest.h>

#include "config/base64/base64.h"
#include "handler/logger/debug_text.h"
#include "handler/puzzles/job_failure.h"

namespace norva::handler::puzzles {
namespace {

TEST(MapperProtocol, TaskDescriptionAndItsArgument) {
  EXPECT_EQ(mapper_task_json("/F/preview/20240501_F1", 6),
            R"({"home":"/F/preview/20240501_F1","dataset":{"live":true,"form":"kelvo_frame","frame_cnt":6},)"
            R"("locate":{"method":"legacy_sfm"},"dom":{"tiling":{"storage":1}}})");
  // The quote, the backslash and the line feed must come out escaped, while the Chinese characters
  // stay as plain UTF-8.
  const std::string odd = "/d/航\"线\\x\n";
  EXPECT_TRUE(mapper_task_json(odd, 4294967295u).starts_with(R"({"home":"/d/航\"线\\x\n",)"));
  // The largest 32-bit unsigned count would print as -1 if it passed through a signed int. The
  // closing brace in the search shows that no digit follows.
  EXPECT_NE(mapper_task_json(odd, 4294967295u).find("\"frame_cnt\":4294967295}"), std::string::npos);
  // Decoding the argument checks it against the JSON without fixing the encoded text here.
  EXPECT_EQ(base64::decode(mapper_task_argument(odd, 3)), mapper_task_json(odd, 3));
  EXPECT_EQ(kEndFrame.size(), 13u);
  EXPECT_EQ(kFinishedMessage.size(), 38u);
}

TEST(MapperProtocol, Messages) {
  EXPECT_EQ(failed_message({FailureReason::output_folder, "Permission \"x\"", ""}),
            R"({"state":13,"error":"创建拼图目录失败,报错信息:Permission \"x\"","reason":"output_folder","detail":"Permission \"x\""})");
  // The message is JSON carried inside a JSON string, so its quotes gain a backslash and a
  // receiver has to parse twice.
  EXPECT_EQ(puzzle_event_payload(kFinishedMessage, "id\"1"),
            R"({"msg":"{\"progress\":{\"total\":1.00},\"state\":12}","output_type":"stderr","id":"id\"1"})");
}

// The job's time log line writes its duration in the logger's form.
TEST(MapperProtocol, ElapsedText) {
  using std::chrono::nanoseconds;
  // The unit is the largest one that gives at least 1, and trailing zeros are dropped: 1500 ns
  // gives 1.5µs. Seconds are not split into minutes, as 62 s shows.
  const std::pair<long long, std::string> cases[] = {
      {0, "0ns"},           {999, "999ns"},       {1000, "1µs"},          {1500, "1.5µs"},
      {250'000'000, "250ms"}, {1'000'000, "1ms"}, {1'000'000'000, "1s"}, {1'500'000'000, "1.5s"},
      {62'000'000'001, "62.000000001s"}, {12'345'678, "12.345678ms"},
  };
  for (const auto& [ns, text] : cases) EXPECT_EQ(logger::debug_duration(nanoseconds(ns)), text) << ns;
}

}  // namespace
}  // namespace norva::handler::puzzles
