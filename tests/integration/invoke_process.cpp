/*
 * Starts norva-invoke as a child process for the integration tests and brings back what it wrote.
 * Both ways of starting go through spawn_with and differ only in where standard input comes from:
 * a finished file, or a pipe that the test feeds. run_invoke does a whole round, with files in a
 * temporary folder for input, output and errors, and reads them once the process has ended. A
 * caller of the two spawn functions has to call wait_for itself to collect the process.
 */
#include "tests/integration/invoke_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace norva::testing {

namespace {

// Starts norva-invoke with `flags`; `input_actions` sets up its standard input.
pid_t spawn_with(const std::vector<std::string>& flags,
                 const std::function<void(posix_spawn_file_actions_t&)>& input_actions,
                 const std::filesystem::path& output, const std::filesystem::path& errors) {
  std::vector<std::string> args{NORVA_INVOKE_PATH};
  args.insert(args.end(), flags.begin(), flags.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so args has to be complete before this loop and
  // outlive the spawn.
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  input_actions(actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Without a path for errors the child keeps the test's own stderr.
  if (!errors.empty()) posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  // posix_spawn returns its error number and does not set errno. Passing environ hands on
  // variables the test has set, such as TZ.
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start norva-invoke");
  return pid;
}

}  // namespace

pid_t spawn_invoke(const std::vector<std::string>& flags, const std::filesystem::path& input,
                   const std::filesystem::path& output, const std::filesystem::path& errors) {
  return spawn_with(
      flags, [&](posix_spawn_file_actions_t& actions) { posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0); },
      output, errors);
}

pid_t spawn_invoke_fed(const std::vector<std::string>& flags, int& input, const std::filesystem::path& output,
                       const std::filesystem::path& errors) {
  int ends[2];
  // O_CLOEXEC keeps the child from holding the write end, with which it would never see the end of
  // its input. The copy made as descriptor 0 does not carry the flag and stays open.
  if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for norva-invoke");
  const pid_t pid = spawn_with(
      flags, [&](posix_spawn_file_actions_t& actions) { posix_spawn_file_actions_adddup2(&actions, ends[0], 0); },
      output, errors);
  ::close(ends[0]);
  // The caller owns this end, and the child's input ends when it is closed.
  input = ends[1];
  return pid;
}

int wait_for(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // A signal that interrupts the wait is no result, so the wait is repeated.
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A process killed by a signal gives 128 plus its number, as in a shell: SIGKILL, 9, gives 137.
  return 128 + WTERMSIG(status);
}

InvokeOutput run_invoke(const std::vector<std::string>& flags, const std::vector<std::string>& input_lines) {
  TempFolder io("norva_invoke_io");
  {
    // The inner block closes the file, so all lines are on disk before the process starts.
    std::ofstream input(io.path() / "in.jsonl");
    for (const auto& line : input_lines) input << line << '\n';
  }
  InvokeOutput result;
  result.exit_code =
      wait_for(spawn_invoke(flags, io.path() / "in.jsonl", io.path() / "out.jsonl", io.path() / "err.txt"));
  result.raw = read_text(io.path() / "out.jsonl");
  result.errors = read_text(io.path() / "err.txt");
  std::istringstream lines(result.raw);
  // A line that is not JSON makes parse throw, which fails the calling test.
  for (std::string line; std::getline(lines, line);) result.lines.push_back(nlohmann::json::parse(line));
  return result;
}

std::string read_text(const std::filesystem::path& file) {
  // A file that cannot be opened gives an empty string and no error; callers use this for
  // processes that have ended.
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TempFolder::TempFolder(const std::string& name) {
  // mkdtemp replaces the six X in place, so pattern has to be writable and holds the real name
  // afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / (name + "_XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // With an error code remove_all reports a failure here instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace norva::testing
