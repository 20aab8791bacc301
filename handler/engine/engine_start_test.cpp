/*
 * Checks the engine's command line twice: as data, through a table of folders and modes, and for
 * real, by running a shell script in the engine's place. The script records the arguments it
 * receives, which shows that nothing is added or split on the way from engine_command through
 * ChildProcess. start_cc_engine, which depends on the stored settings, is not called here.
 */
#include "handler/engine/engine_start.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace norva::handler::engine {
namespace {

TEST(EngineCommand, NeedsAnAbsoluteFolderAndAKnownMode) {
  struct Case {
    std::optional<std::string> folder;
    std::uint32_t mode;
    std::optional<std::string> program;  // nothing: the failure below
    std::string failure_or_mode;
  };
  const Case cases[] = {
      {"/opt/engine", 0, "/opt/engine/CCEngine.exe", "AT"},
      {"/opt/engine", 1, "/opt/engine/CCEngine.exe", "TileProduction"},
      {"/opt/engine/", 2, "/opt/engine/CCEngine.exe", "RasterProduction"},
      {std::nullopt, 1, std::nullopt, std::string(kNoEnginePath)},
      {"", 1, std::nullopt, std::string(kNoEnginePath)},
      {"engine", 1, std::nullopt, std::string(kNoEnginePath)},
      {"/opt/engine", 3, std::nullopt, "invalid value: 3, expected one of: 0, 1, 2"},
  };
  for (const auto& c : cases) {
    const auto got = engine_command(c.folder, c.mode);
    ASSERT_EQ(got.ok(), c.program.has_value()) << c.folder.value_or("<none>") << " " << c.mode;
    if (got) {
      EXPECT_EQ(got->program, std::filesystem::path(*c.program));
      EXPECT_EQ(got->args, (std::vector<std::string>{"--type", c.failure_or_mode}));
    } else {
      EXPECT_EQ(got.error(), c.failure_or_mode);
    }
  }
}

TEST(EngineCommand, TheCommandLineStartsTheEngineWithExactlyItsTwoArguments) {
  char base[] = "/tmp/norva_engine_XXXXXX";
  ASSERT_NE(mkdtemp(base), nullptr);
  const std::filesystem::path folder(base);
  const auto record = folder / "argv.txt";
  {
    // The inner block closes the script before it is started; Linux refuses to execute a file
    // still open for writing.
    std::ofstream script(folder / "CCEngine.exe");
    // The arguments go to a .part file that is then renamed, so argv.txt appears only when
    // complete.
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << record.string() << ".part\nmv "
           << record.string() << ".part " << record.string() << "\n";
  }
  chmod((folder / "CCEngine.exe").c_str(), 0755);
  auto command = engine_command(folder.string(), 1);
  ASSERT_TRUE(command.ok());
  auto child = platform::ChildProcess::start(*command);
  ASSERT_TRUE(child.ok()) << child.error();
  EXPECT_TRUE(child->wait().exited_normally());
  std::ifstream in(record);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "--type\nTileProduction\n");

  // engine_command does not look at the disk, so a missing folder passes it and fails only at the
  // start.
  auto missing = engine_command((folder / "none").string(), 0);
  ASSERT_TRUE(missing.ok());
  EXPECT_FALSE(platform::ChildProcess::start(*missing).ok());
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace norva::handler::engine
