// Child processes started from an absolute program path with an argument vector (never a shell),
// with up to three pipes. The child gets SIGPIPE back at its default and an empty signal mask, none
// of our other descriptors, and is killed when the thread that started it ends (PR_SET_PDEATHSIG;
// see die_with_starter). Every child is reaped: by
// wait(), or by the destructor, which kills a child still running.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/result.h"

namespace norva::platform {

// What one standard stream of the child is connected to.
enum class StreamMode {
  kPipe,     // a pipe to this process
  kInherit,  // this process's own stream
  kNull,     // /dev/null
};

struct ProcessOptions {
  std::filesystem::path program;   // must be absolute
  std::vector<std::string> args;   // the arguments after the program name
  std::optional<std::filesystem::path> working_dir;  // the child's working folder; else ours
  StreamMode stdin_mode = StreamMode::kNull;
  StreamMode stdout_mode = StreamMode::kPipe;
  StreamMode stderr_mode = StreamMode::kInherit;
  // The child leads a process group of its own (its process id), so that kill_group() also ends
  // the helpers it starts.
  bool own_process_group = false;
  // The child is killed when the thread that started it ends. A short-lived child that ends by
  // itself once its input closes can do without: it is then started by posix_spawn, which does not
  // copy this process's memory map (many children of a large program), unless a working folder or
  // a process group of its own is asked for.
  bool die_with_starter = true;
};

// How a child ended.
struct ExitStatus {
  int code = -1;       // exit code when it exited
  int signal = 0;      // the signal that ended it, else 0
  bool exited_normally() const { return signal == 0 && code == 0; }
};

class ChildProcess {
 public:
  // Starts the program. Fails with a text naming the program when it is not an absolute path, when
  // an argument holds CR, LF or NUL (nothing is started), when a pipe or the process cannot be
  // made, or when the program cannot be executed (errno's text).
  static Result<ChildProcess> start(const ProcessOptions& options);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t pid() const { return pid_; }

  // Writes all of `bytes` to the child's standard input (piped). A child that closed its input
  // gives an error ("Broken pipe"), never a SIGPIPE of this process.
  Result<void> write_stdin(std::string_view bytes);
  // Closes the child's standard input, so that it reads its end.
  void close_stdin();

  // Reads what the child wrote on standard output (piped) since the last call, waiting for at least
  // one byte; appends it to `into`. False at the end of the stream.
  Result<bool> read_stdout_some(std::string& into);
  // The same for standard error.
  Result<bool> read_stderr_some(std::string& into);

  // Reads both piped output streams to their ends (in parallel, so a child that fills one pipe
  // while we wait on the other never blocks). A read error ends the reading; what came is kept.
  struct Output {
    std::string out;
    std::string err;
    std::optional<std::string> failure;  // the read error, if any
  };
  Output read_to_end();

  // Waits for the child's end and reaps it; later calls give the same status.
  ExitStatus wait();
  // Waits for the child's end without reaping it (its process id stays reserved, so a kill from
  // another thread meanwhile cannot reach another process). Fails with errno's text.
  Result<void> await_end();
  // Sends SIGKILL to a child not yet reaped.
  void kill();
  // Sends SIGKILL to the child's process group (own_process_group), or to the child alone.
  void kill_group();

 private:
  ChildProcess() = default;
  void close_all();

  pid_t pid_ = -1;
  int stdin_fd_ = -1;
  int stdout_fd_ = -1;
  int stderr_fd_ = -1;
  std::optional<ExitStatus> status_;
  bool own_group_ = false;
};

}  // namespace norva::platform
