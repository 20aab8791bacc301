/*
 * Starts a program with its streams connected as asked, carries bytes to and from it and sees to
 * its end. start() checks the strings, opens the pipes and takes one of two routes: posix_spawn
 * when nothing needs our own code in the child, else fork, run_child() and a report pipe that
 * brings back the errno of a failed exec. The handle then owns our pipe ends and the process id.
 * While status_ is empty the child is not yet reaped, and signals are sent only in that state,
 * since a reaped id can pass to another process.
 */
#include "platform/process/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

namespace norva::platform {
namespace {

std::string errno_text(int error) { return std::strerror(error); }

// Resetting to -1 makes a second close harmless; the old number may by then belong to another open
// file.
void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Both ends of a pipe, closed on exec; ends not handed over are closed by the destructor.
struct Pipe {
  int read = -1;
  int write = -1;
  ~Pipe() {
    close_fd(read);
    close_fd(write);
  }
  bool open() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0];
    write = fds[1];
    return true;
  }
};

// In the child, between fork and exec: only async-signal-safe calls. Reports errno on `report`.
[[noreturn]] void run_child(const char* program, char* const* argv, const char* working_dir, int stdin_fd,
                            int stdout_fd, int stderr_fd, bool own_group, pid_t parent, int report) {
  // _exit skips the exit handlers and stdio buffers copied from the parent, which must not run or
  // be flushed twice.
  auto fail = [report](int error) {
    (void)!::write(report, &error, sizeof error);
    ::_exit(127);
  };
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);  // the parent ended before the request took effect
  if (own_group && ::setpgid(0, 0) != 0) fail(errno);
  ::signal(SIGPIPE, SIG_DFL);
  // A signal mask survives exec, so what the starting thread blocks would stay blocked in the
  // program.
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  const int targets[3] = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
  const int sources[3] = {stdin_fd, stdout_fd, stderr_fd};
  // dup2 gives a copy without close-on-exec, so the streams stay open through exec while the pipe
  // ends they came from close.
  for (int i = 0; i < 3; ++i) {
    if (sources[i] < 0) continue;  // inherited
    if (::dup2(sources[i], targets[i]) < 0) fail(errno);
  }
  // Nothing else of ours reaches the program (descriptors other threads opened without CLOEXEC).
  ::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
  // The descriptors above 2 were only marked for closing at exec, so `report` can still carry an
  // error from here on.
  if (working_dir != nullptr && ::chdir(working_dir) != 0) fail(errno);
  ::execv(program, argv);
  fail(errno);
  ::_exit(127);
}

// posix_spawn with the streams put in place, every other descriptor closed, SIGPIPE at its default
// and nothing blocked. Exec failures come back as its result.
Result<pid_t> spawn(const std::string& program, char* const* argv, int stdin_fd, int stdout_fd, int stderr_fd) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attributes);
  const int targets[3] = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
  const int sources[3] = {stdin_fd, stdout_fd, stderr_fd};
  // File actions run in the order added: the copies must be made before everything from 3 up is
  // closed, their sources included.
  for (int i = 0; i < 3; ++i) {
    if (sources[i] >= 0) ::posix_spawn_file_actions_adddup2(&actions, sources[i], targets[i]);
  }
  ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  sigset_t defaults, none;
  ::sigemptyset(&defaults);
  ::sigaddset(&defaults, SIGPIPE);
  ::sigemptyset(&none);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  const int failed = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return make_error(errno_text(failed));
  return pid;
}

ssize_t read_retrying(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

// Makes one read of at most 65536 bytes. At the end of the stream the descriptor is closed and
// becomes -1, so later calls give false at once and read_to_end() sees the stream as finished. An
// error leaves it open.
Result<bool> read_some(int& fd, std::string& into) {
  if (fd < 0) return false;
  char buffer[65536];
  const ssize_t n = read_retrying(fd, buffer, sizeof buffer);
  if (n < 0) return make_error(errno_text(errno));
  if (n == 0) {
    close_fd(fd);
    return false;
  }
  into.append(buffer, static_cast<std::size_t>(n));
  return true;
}

}  // namespace

Result<ChildProcess> ChildProcess::start(const ProcessOptions& options) {
  const std::string program = options.program.string();
  if (!options.program.is_absolute()) return make_error("program path is not absolute: " + program);
  // Each argument reaches the program as one C string: a NUL would cut it short (another file than
  // the one named), and a line break would let it start lines of its own in what the program reads
  // or prints back.
  if (program.find('\0') != std::string::npos) return make_error("program path holds a NUL character");
  for (std::size_t i = 0; i < options.args.size(); ++i) {
    if (options.args[i].find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
      return make_error("argument " + std::to_string(i + 1) + " of " + program + " holds a line break or NUL");
    }
  }
  if (options.working_dir && options.working_dir->string().find('\0') != std::string::npos) {
    return make_error("working folder of " + program + " holds a NUL character");
  }

  Pipe in, out, err, report;
  int null_fd = -1;
  // Gives the descriptor the child is to use, -1 to leave the stream as it is, or nothing on
  // failure. The null device is opened once, for reading and writing, so that input and output
  // streams can share it.
  auto stream_end = [&](StreamMode mode, Pipe& pipe, bool child_reads) -> std::optional<int> {
    switch (mode) {
      case StreamMode::kInherit:
        return -1;
      case StreamMode::kNull:
        if (null_fd < 0) null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (null_fd < 0) return std::nullopt;
        return null_fd;
      case StreamMode::kPipe:
        if (!pipe.open()) return std::nullopt;
        return child_reads ? pipe.read : pipe.write;
    }
    return std::nullopt;
  };
  const auto child_in = stream_end(options.stdin_mode, in, true);
  const auto child_out = stream_end(options.stdout_mode, out, false);
  const auto child_err = stream_end(options.stderr_mode, err, false);
  if (!child_in || !child_out || !child_err || !report.open()) {
    const int error = errno;
    if (null_fd >= 0) ::close(null_fd);
    return make_error("failed to start " + program + ": " + errno_text(error));
  }

  // argv points into these strings, so the vector must be complete before the first pointer is
  // taken. All of it is built before the fork, as the child may not allocate memory. For /bin/sh
  // with -c and ls, argv is /bin/sh, -c, ls, null.
  std::vector<std::string> storage;
  storage.reserve(options.args.size() + 1);
  storage.push_back(program);
  for (const auto& arg : options.args) storage.push_back(arg);
  std::vector<char*> argv;
  for (auto& arg : storage) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::string working_dir = options.working_dir ? options.working_dir->string() : std::string();

  // Our ends of the pipes go to the child's handle; the rest close with the Pipe objects.
  auto take_pipes = [&](ChildProcess& child) {
    // The swap leaves -1 in the Pipe, whose destructor then has nothing to close.
    if (options.stdin_mode == StreamMode::kPipe) std::swap(child.stdin_fd_, in.write);
    if (options.stdout_mode == StreamMode::kPipe) std::swap(child.stdout_fd_, out.read);
    if (options.stderr_mode == StreamMode::kPipe) std::swap(child.stderr_fd_, err.read);
  };
  // die_with_starter is true by default, so a caller has to turn it off to get here; this route
  // sets no death signal, folder or group.
  if (!options.die_with_starter && !options.working_dir && !options.own_process_group) {
    auto spawned = spawn(program, argv.data(), *child_in, *child_out, *child_err);
    if (null_fd >= 0) ::close(null_fd);
    if (!spawned) return make_error("failed to start " + program + ": " + spawned.error());
    ChildProcess child;
    child.pid_ = *spawned;
    take_pipes(child);
    return child;
  }

  // Read before the fork, so that the child can compare it with getppid() and notice a parent
  // already gone.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    run_child(program.c_str(), argv.data(), options.working_dir ? working_dir.c_str() : nullptr, *child_in,
              *child_out, *child_err, options.own_process_group, parent, report.write);
  }
  const int fork_error = errno;
  // Set on both sides, so that the group exists before either side goes on.
  if (pid > 0 && options.own_process_group) ::setpgid(pid, pid);
  if (null_fd >= 0) ::close(null_fd);
  // As long as this end is open here, the read below would wait on after a successful exec instead
  // of seeing the end of the pipe.
  close_fd(report.write);
  if (pid < 0) return make_error("failed to start " + program + ": " + errno_text(fork_error));

  ChildProcess child;
  child.pid_ = pid;
  child.own_group_ = options.own_process_group;
  // The exec report: closed without a word when exec succeeded, else the child's errno.
  int child_error = 0;
  const ssize_t n = read_retrying(report.read, reinterpret_cast<char*>(&child_error), sizeof child_error);
  if (n == static_cast<ssize_t>(sizeof child_error)) {
    // The child has left through _exit(127); this reaps it.
    child.wait();
    return make_error("failed to start " + program + ": " + errno_text(child_error));
  }
  take_pipes(child);
  return child;
}

// The source is left with -1 for its process and descriptors, so its destructor neither closes nor
// kills what has moved.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      stdin_fd_(std::exchange(other.stdin_fd_, -1)),
      stdout_fd_(std::exchange(other.stdout_fd_, -1)),
      stderr_fd_(std::exchange(other.stderr_fd_, -1)),
      status_(std::exchange(other.status_, std::nullopt)),
      own_group_(other.own_group_) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    close_all();
    pid_ = std::exchange(other.pid_, -1);
    stdin_fd_ = std::exchange(other.stdin_fd_, -1);
    stdout_fd_ = std::exchange(other.stdout_fd_, -1);
    stderr_fd_ = std::exchange(other.stderr_fd_, -1);
    status_ = std::exchange(other.status_, std::nullopt);
    own_group_ = other.own_group_;
  }
  return *this;
}

ChildProcess::~ChildProcess() { close_all(); }

void ChildProcess::close_all() {
  close_fd(stdin_fd_);
  close_fd(stdout_fd_);
  close_fd(stderr_fd_);
  // SIGKILL comes first, so wait() does not hang on a child that ignores its closed pipes. Only
  // the child is killed here, not the helpers in its group.
  if (pid_ > 0 && !status_) {
    kill();
    wait();
  }
  pid_ = -1;
}

Result<void> ChildProcess::write_stdin(std::string_view bytes) {
  if (stdin_fd_ < 0) return make_error("standard input is not open");
  // SIGPIPE is held back on this thread while writing; one raised by our write is taken off again.
  sigset_t pipe_signal, previous;
  ::sigemptyset(&pipe_signal);
  ::sigaddset(&pipe_signal, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  // A SIGPIPE that was pending before the first write is not ours to take off, so it is noted
  // here.
  sigset_t pending;
  ::sigpending(&pending);
  const bool was_pending = ::sigismember(&pending, SIGPIPE) == 1;
  std::optional<int> error;
  while (!bytes.empty()) {
    const ssize_t n = ::write(stdin_fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  // The signal must be gone before the mask is restored, or it would be delivered then. The zero
  // timeout matters when SIGPIPE is ignored: nothing is pending, and the call returns at once.
  if (error == EPIPE && !was_pending) {
    const timespec zero{0, 0};
    while (::sigtimedwait(&pipe_signal, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (error) return make_error(errno_text(*error));
  return {};
}

void ChildProcess::close_stdin() { close_fd(stdin_fd_); }

Result<bool> ChildProcess::read_stdout_some(std::string& into) { return read_some(stdout_fd_, into); }

Result<bool> ChildProcess::read_stderr_some(std::string& into) { return read_some(stderr_fd_, into); }

ChildProcess::Output ChildProcess::read_to_end() {
  Output output;
  while (stdout_fd_ >= 0 || stderr_fd_ >= 0) {
    // poll skips entries with a negative descriptor, so a stream that ended or was never piped
    // drops out of the waiting.
    pollfd fds[2] = {{stdout_fd_, POLLIN, 0}, {stderr_fd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      output.failure = errno_text(errno);
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // Any event counts, not just POLLIN: a stream whose writers have gone can report POLLHUP
      // alone, and passing over that would loop without end.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      auto read = read_some(i == 0 ? stdout_fd_ : stderr_fd_, i == 0 ? output.out : output.err);
      if (!read) {
        output.failure = read.error();
        close_fd(i == 0 ? stdout_fd_ : stderr_fd_);
      }
    }
    if (output.failure) break;
  }
  return output;
}

ExitStatus ChildProcess::wait() {
  if (status_) return *status_;
  if (pid_ <= 0) return ExitStatus{};
  int raw = 0;
  pid_t waited;
  do {
    waited = ::waitpid(pid_, &raw, 0);
  } while (waited < 0 && errno == EINTR);
  // Exit 3 gives code 3 and signal 0; SIGKILL gives code -1 and signal 9. A failed waitpid leaves
  // -1 and 0, which does not count as a normal exit. The result is stored because a child can be
  // reaped only once.
  ExitStatus status;
  if (waited == pid_) {
    if (WIFEXITED(raw)) status.code = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) status.signal = WTERMSIG(raw);
  }
  status_ = status;
  return status;
}

// status_ stays empty, so kill_group() still acts after this, and wait() is still needed to
// collect the status.
Result<void> ChildProcess::await_end() {
  if (pid_ <= 0 || status_) return {};
  siginfo_t info{};
  int waited = 0;
  do {
    waited = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT);
  } while (waited != 0 && errno == EINTR);
  if (waited != 0) return make_error(errno_text(errno));
  return {};
}

void ChildProcess::kill() {
  if (pid_ > 0 && !status_) ::kill(pid_, SIGKILL);
}

void ChildProcess::kill_group() {
  // A negative id addresses the group, whose id is the child's own: child 4200 becomes -4200.
  // After wait() this does nothing, so helpers have to be killed before it.
  if (pid_ > 0 && !status_) ::kill(own_group_ ? -pid_ : pid_, SIGKILL);
}

}  // namespace norva::platform
