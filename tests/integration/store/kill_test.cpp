// Saves and record edits killed at random moments: every file is the old or the new version,
// always readable.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "tests/integration/store/invoke_session.h"

namespace norva::testing {
namespace {

using nlohmann::json;

// A big project, so that writing one takes long enough to be cut.
json project(int version) {
  // The points depend on the version: version 3 starts 3.0, 3.5, 4.0. A file mixing two versions
  // would therefore not equal either of them.
  json polygon = json::array();
  for (int i = 0; i < 60000; ++i) polygon.push_back(version + i * 0.5);
  return {{"id", "v" + std::to_string(version)}, {"label", "L"}, {"address", "A"}, {"createTime", 812},
          {"desc", "D"}, {"split", false}, {"length", 1}, {"width", 2}, {"polygon", polygon}};
}

// Language, id and token all carry the version, so the id read from a stored file is enough to
// rebuild the whole expected record.
json user_config(int version) {
  return {{"language", "L" + std::to_string(version)}, {"theme", "T"}, {"skip_login", false},
          {"user_info", {{"id", version}, {"token", "token-" + std::to_string(version)}, {"role", 0}}}};
}

TEST(KilledWrites, LeaveOldOrNewFiles) {
  InvokeSession s("norva_store_kill");
  const auto input = s.data().parent_path() / "calls.txt";
  {
    // The inner scope closes the stream, so all the calls are flushed to disk before the first
    // process reads them.
    std::ofstream calls(input);
    for (int version = 0; version < 40; ++version) {
      // Each version adds four input lines, 160 in all. The createTime values stay at 812 and 5,
      // so every save goes to the same project, route and settings files and replaces what an
      // earlier one wrote.
      calls << InvokeSession::call("add_pro_json", {{"info", project(version)}}) << '\n'
            << InvokeSession::call("edit_wayline_json",
                                   {{"info", {{"id", version}, {"path", "/p"}, {"name", "n"}, {"createTime", 5},
                                              {"missionType", 0}}}})
            << '\n'
            << InvokeSession::call("add_wayline_json",
                                   {{"info", {{"id", version}, {"path", "/p"}, {"name", "n"}, {"createTime", 5},
                                              {"missionType", 0}}}})
            << '\n'
            << InvokeSession::call("save_settings", {{"userConfig", user_config(version)}}) << '\n';
    }
  }
  const auto project_file = s.data() / "userData" / "projects" / "812.json";
  const auto route_file = s.data() / "userData" / "waylines" / "5.json";
  const auto settings_file = s.data() / "userData" / "settings" / "settings.json";
  // The fixed seed repeats the same delays on each execution, but where a kill lands still depends
  // on the speed of the machine.
  std::mt19937 random(20261217);
  int killed = 0;
  // The data folder is kept between rounds, so a later round overwrites files that an earlier,
  // killed round left behind.
  for (int round = 0; round < 20; ++round) {
    const int delay_ms = std::uniform_int_distribution<int>(30, 600)(random);
    const pid_t pid = spawn_invoke({"--data-dir", s.data().string(), "--resources", s.resources().string()}, input,
                                   s.data().parent_path() / "out.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    ::kill(pid, SIGKILL);
    // Only a process that died from the signal counts, with status 128 + 9 = 137. One that
    // finished its input before the delay ran out gives another status and adds nothing.
    killed += wait_for(pid) == 128 + SIGKILL;
    SCOPED_TRACE("killed after " + std::to_string(delay_ms) + " ms");
    // A kill before the first save leaves no file, which is a valid outcome, so each file is
    // checked only when it exists.
    if (std::filesystem::exists(project_file)) {
      const json stored = json::parse(read_text(project_file), nullptr, false);
      ASSERT_FALSE(stored.is_discarded());
      // The id "v17" without its first letter gives 17, and the full polygon of version 17 is then
      // compared with the stored one.
      const int version = std::stoi(stored["id"].get<std::string>().substr(1));
      EXPECT_EQ(stored["polygon"], project(version)["polygon"]);
    }
    if (std::filesystem::exists(route_file)) {
      EXPECT_FALSE(json::parse(read_text(route_file), nullptr, false).is_discarded());
    }
    if (std::filesystem::exists(settings_file)) {
      // The next start reads it: the page gets a complete record with its token.
      const auto run = s.run({InvokeSession::call("get_software_settings"), InvokeSession::call("read_json", {{"jsonType", 1}})});
      const json user = run.replies.at(1)["value"]["user_config"];
      ASSERT_TRUE(user.is_object()) << read_text(settings_file);
      const int version = user["user_info"]["id"].get<int>();
      json expected = user_config(version);
      // Fields that `user_config` leaves out come back as null, so they are added before the
      // comparison.
      expected["cc_engine_path"] = nullptr;
      expected["ignore_version"] = nullptr;
      expected["user_info"].update({{"username", nullptr}, {"email", nullptr}, {"phone", nullptr}});
      EXPECT_EQ(user, expected);
      // The listing must hold exactly one project: nothing left by an interrupted save may show up
      // as a second record beside 812.json.
      if (std::filesystem::exists(project_file)) EXPECT_EQ(run.replies.at(2)["value"].size(), 1u);
    }
  }
  // Guards against an empty success: if every process ended before its kill, the checks above
  // would have proved nothing about interrupted writes.
  EXPECT_GT(killed, 0);
}

}  // namespace
}  // namespace norva::testing
