// Child processes: arguments reach the program untouched, streams, exit states, the child's
// signal state, and that no child outlives its owner or is left unreaped.
#include "platform/process/process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace norva::platform {
namespace {

ProcessOptions sh(const std::string& script) {
  return ProcessOptions{.program = "/bin/sh", .args = {"-c", script}};
}

struct Finished {
  ChildProcess::Output output;
  ExitStatus status;
};

Finished run(const ProcessOptions& options) {
  auto child = ChildProcess::start(options);
  EXPECT_TRUE(child.ok()) << (child.ok() ? "" : child.error());
  if (!child.ok()) return {};
  Finished result{child->read_to_end(), {}};
  result.status = child->wait();
  return result;
}

TEST(ChildProcess, ArgumentsReachTheProgramAsGiven) {
  // No shell between: quotes, blanks, semicolons and dollar signs are plain bytes.
  const std::vector<std::string> args = {"a b", "\"q\"", "x;rm -rf /", "$HOME", "", "中文", "k=v,Camera=5"};
  ProcessOptions options{.program = "/usr/bin/printf", .args = {"[%s]\\n"}};
  options.args.insert(options.args.end(), args.begin(), args.end());
  const Finished r = run(options);
  std::string expected;
  for (const auto& arg : args) expected += "[" + arg + "]\n";
  EXPECT_EQ(r.output.out, expected);
  EXPECT_TRUE(r.status.exited_normally());
}

TEST(ChildProcess, ArgumentsHoldingLineBreaksOrNulStartNothing) {
  const std::filesystem::path marker =
      std::filesystem::temp_directory_path() / ("norva_started_" + std::to_string(::getpid()));
  const std::string refused[] = {"a\nb", "a\rb", std::string("a\0b", 3), "\n"};
  for (const std::string& argument : refused) {
    for (const bool spawned : {false, true}) {
      auto child = ChildProcess::start(
          {.program = "/bin/sh", .args = {"-c", "touch " + marker.string(), argument}, .die_with_starter = !spawned});
      ASSERT_FALSE(child.ok());
      EXPECT_EQ(child.error(), "argument 3 of /bin/sh holds a line break or NUL");
    }
  }
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(ChildProcess, StartFailuresAreErrors) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() / ("norva_not_a_program_" + std::to_string(::getpid()));
  std::ofstream(data) << "x";
  std::filesystem::permissions(data, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const std::filesystem::path script = data.string() + ".bin";
  std::ofstream(script) << "no program";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  struct Case {
    std::filesystem::path program;
    std::string text;
  } cases[] = {
      {"posemill", "program path is not absolute: posemill"},
      {"/nonexistent/posemill", "failed to start /nonexistent/posemill: No such file or directory"},
      {data, "failed to start " + data.string() + ": Permission denied"},
      {script, "failed to start " + script.string() + ": Exec format error"},
  };
  for (const auto& c : cases) {
    for (const bool spawned : {false, true}) {
      auto child = ChildProcess::start({.program = c.program, .die_with_starter = !spawned});
      ASSERT_FALSE(child.ok()) << c.program;
      EXPECT_EQ(child.error(), c.text);
    }
  }
  ProcessOptions bad_folder = sh("true");
  bad_folder.working_dir = "/nonexistent/folder";
  auto child = ChildProcess::start(bad_folder);
  ASSERT_FALSE(child.ok());
  EXPECT_EQ(child.error(), "failed to start /bin/sh: No such file or directory");
  std::filesystem::remove(data);
  std::filesystem::remove(script);
}

TEST(ChildProcess, ExitCodesAndSignals) {
  struct Case {
    std::string script;
    int code;
    int signal;
  } cases[] = {{"exit 0", 0, 0}, {"exit 3", 3, 0}, {"kill -9 $$", -1, SIGKILL}, {"kill -ABRT $$", -1, SIGABRT}};
  for (const auto& c : cases) {
    const Finished r = run(sh(c.script));
    EXPECT_EQ(r.status.code, c.code) << c.script;
    EXPECT_EQ(r.status.signal, c.signal) << c.script;
  }
}

TEST(ChildProcess, StandardInputAndWorkingFolder) {
  ProcessOptions cat{.program = "/bin/cat", .stdin_mode = StreamMode::kPipe};
  auto child = ChildProcess::start(cat);
  ASSERT_TRUE(child.ok());
  // More than a pipe holds: the output is read while the input is written.
  ChildProcess::Output out;
  std::thread reader([&] { out = child->read_to_end(); });
  EXPECT_TRUE(child->write_stdin("line 1\n").ok());
  EXPECT_TRUE(child->write_stdin(std::string(200000, 'x')).ok());
  child->close_stdin();
  reader.join();
  EXPECT_EQ(out.out.size(), 7u + 200000u);
  EXPECT_TRUE(child->wait().exited_normally());

  ProcessOptions pwd{.program = "/bin/pwd", .working_dir = "/usr/share"};
  EXPECT_EQ(run(pwd).output.out, "/usr/share\n");
  // Without a pipe, standard input is empty rather than ours.
  EXPECT_EQ(run({.program = "/bin/cat"}).output.out, "");
}

TEST(ChildProcess, BothOutputStreamsAreReadToTheirEnds) {
  // Each stream holds more than a pipe buffer: reading one after the other would block the child.
  ProcessOptions options = sh("head -c 300000 /dev/zero >&2; head -c 500000 /dev/zero; echo end >&2");
  options.stderr_mode = StreamMode::kPipe;
  const Finished r = run(options);
  EXPECT_EQ(r.output.out.size(), 500000u);
  EXPECT_EQ(r.output.err.size(), 300004u);
  EXPECT_FALSE(r.output.failure);
}

TEST(ChildProcess, TheChildStartsWithDefaultSignalsWhateverTheParentIgnoresOrBlocks) {
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  sigset_t blocked, old;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &blocked, &old);
  // Forked or spawned alike; and the child holds no descriptor of ours beyond its three streams.
  for (const bool spawned : {false, true}) {
    const Finished r = run({.program = "/bin/cat", .args = {"/proc/self/status"}, .die_with_starter = !spawned});
    std::istringstream lines(r.output.out);
    std::map<std::string, unsigned long long> masks;
    for (std::string line; std::getline(lines, line);) {
      for (const char* key : {"SigIgn:", "SigBlk:"}) {
        if (line.rfind(key, 0) == 0) masks[key] = std::stoull(line.substr(std::strlen(key)), nullptr, 16);
      }
    }
    ASSERT_EQ(masks.size(), 2u) << r.output.out;
    EXPECT_EQ(masks["SigIgn:"] & (1ull << (SIGPIPE - 1)), 0u) << spawned;
    EXPECT_EQ(masks["SigBlk:"], 0u) << spawned;
    ProcessOptions fds = sh("ls /proc/$$/fd");
    fds.stdin_mode = StreamMode::kPipe;
    fds.die_with_starter = !spawned;
    EXPECT_EQ(run(fds).output.out, "0\n1\n2\n") << spawned;
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  std::signal(SIGPIPE, previous);
}

TEST(ChildProcess, WritingToAChildThatEndedIsAnErrorNotASignal) {
  // SIGPIPE stays at its default here: a raised signal would end the test program.
  ProcessOptions options = sh("exit 0");
  options.stdin_mode = StreamMode::kPipe;
  auto child = ChildProcess::start(options);
  ASSERT_TRUE(child.ok());
  child->wait();
  const auto written = child->write_stdin(std::string(100000, 'x'));
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "Broken pipe");
}

TEST(ChildProcess, AChildIsKilledAndReapedWhenDroppedOrWhenItsThreadEnds) {
  pid_t dropped = -1;
  {
    auto child = ChildProcess::start({.program = "/bin/sleep", .args = {"30"}});
    ASSERT_TRUE(child.ok());
    dropped = child->pid();
  }
  EXPECT_EQ(waitpid(dropped, nullptr, WNOHANG), -1);  // already reaped: no such child
  EXPECT_EQ(errno, ECHILD);

  // The starting thread ends: the child is killed by the kernel (PR_SET_PDEATHSIG).
  std::optional<ChildProcess> orphan;
  std::thread([&] {
    auto child = ChildProcess::start({.program = "/bin/sleep", .args = {"30"}});
    if (child.ok()) orphan.emplace(std::move(child).value());
  }).join();
  ASSERT_TRUE(orphan);
  const ExitStatus status = orphan->wait();
  EXPECT_EQ(status.signal, SIGKILL);
}

TEST(ChildProcess, KillingTheGroupEndsTheHelpersThatHoldItsPipes) {
  // The child starts a helper that keeps standard error open; awaiting the end does not reap, and
  // the group's kill reaches the helper too, so the pipe ends.
  ProcessOptions options = sh("sleep 30 & echo started; wait");
  options.stderr_mode = StreamMode::kPipe;
  options.own_process_group = true;
  auto child = ChildProcess::start(options);
  ASSERT_TRUE(child.ok());
  std::string out;
  ASSERT_TRUE(child->read_stdout_some(out).ok());
  EXPECT_EQ(out, "started\n");
  EXPECT_EQ(::getpgid(child->pid()), child->pid());
  child->kill_group();
  EXPECT_TRUE(child->await_end().ok());
  siginfo_t info{};  // ended, and still there to be reaped
  EXPECT_EQ(waitid(P_PID, static_cast<id_t>(child->pid()), &info, WEXITED | WNOHANG | WNOWAIT), 0);
  EXPECT_EQ(info.si_pid, child->pid());
  const auto rest = child->read_to_end();
  EXPECT_EQ(rest.err, "");
  EXPECT_FALSE(rest.failure);
  EXPECT_EQ(child->wait().signal, SIGKILL);
}

}  // namespace
}  // namespace norva::platform
