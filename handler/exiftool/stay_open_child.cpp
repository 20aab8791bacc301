/*
 * Starts a program with pipes on its three standard streams, moves bytes through them and collects
 * its exit status. A fourth pipe lets start() tell a failed exec from a running program before it
 * returns. The object owns the parent's pipe ends and the process id; closed ends are -1, and
 * `reaped_` decides whether the id may still be used. Nothing here locks, so callers that share an
 * object between threads must arrange the order of kill() and wait() themselves.
 */
#include "handler/exiftool/stay_open_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace norva::handler::exiftool {
namespace {

// Setting -1 makes a second call harmless; the same number may by then belong to another open
// file.
void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// True means that bytes were appended, at most 8192 a call; false means the end of the stream or
// an end already closed.
Result<bool> read_some(int fd, std::string& into) {
  if (fd < 0) return false;
  char buffer[8192];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<std::size_t>(n));
      return true;
    }
    if (n == 0) return false;
    if (errno != EINTR) return Error{std::strerror(errno)};
  }
}

}  // namespace

Result<StayOpenChild> StayOpenChild::start(const std::filesystem::path& program, const std::vector<std::string>& args) {
  if (!program.is_absolute()) return Error{"not an absolute program path: " + program.string()};
  int in[2], out[2], err[2], report[2];
  // Close-on-exec keeps these ends out of other programs. It also closes the report pipe when exec
  // succeeds, while the dup2 copies on 0, 1 and 2 stay open.
  if (::pipe2(in, O_CLOEXEC) != 0) return Error{std::strerror(errno)};
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 || ::pipe2(report, O_CLOEXEC) != 0) {
    return Error{std::strerror(errno)};
  }
  // The vector is built before the fork because allocating in the child could hang on a lock held
  // by another thread. It points into `name` and `copies`.
  std::vector<char*> argv;
  std::string name = program.string();
  argv.push_back(name.data());
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no death signal would come; a changed parent id
    // reveals that.
    if (::getppid() != parent) ::_exit(127);
    ::signal(SIGPIPE, SIG_DFL);
    // A blocked signal mask survives exec, so it is cleared for the new program.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::dup2(in[0], 0) < 0 || ::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0) ::_exit(127);
    ::execv(name.c_str(), argv.data());
    const int error = errno;
    (void)!::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  // Saved at once, as the close calls may overwrite errno.
  const int fork_error = errno;
  // While the parent held these ends, its reads, including the one on the report pipe, would never
  // see the end.
  for (int fd : {in[0], out[1], err[1], report[1]}) ::close(fd);
  StayOpenChild child;
  child.stdin_fd_ = in[1];
  child.stdout_fd_ = out[0];
  child.stderr_fd_ = err[0];
  if (pid < 0) {
    ::close(report[0]);
    return Error{std::strerror(fork_error)};
  }
  child.pid_ = pid;
  int exec_error = 0;
  ssize_t got = 0;
  do {
    got = ::read(report[0], &exec_error, sizeof exec_error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  // A full int is the errno of a failed exec; 0 bytes mean that exec closed the pipe. The failed
  // child is reaped here.
  if (got == static_cast<ssize_t>(sizeof exec_error)) {
    child.wait();
    return Error{std::strerror(exec_error)};
  }
  return child;
}

StayOpenChild::StayOpenChild(StayOpenChild&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      stdin_fd_(std::exchange(other.stdin_fd_, -1)),
      stdout_fd_(std::exchange(other.stdout_fd_, -1)),
      stderr_fd_(std::exchange(other.stderr_fd_, -1)),
      reaped_(std::exchange(other.reaped_, true)),
      exit_(other.exit_) {}

StayOpenChild::~StayOpenChild() {
  close_fd(stdin_fd_);
  close_fd(stdout_fd_);
  close_fd(stderr_fd_);
  if (pid_ > 0 && !reaped_) {
    kill();
    wait();
  }
}

Result<void> StayOpenChild::write_stdin(std::string_view bytes) {
  if (stdin_fd_ < 0) return Error{"standard input is closed"};
  // SIGPIPE is held back on this thread while writing, and one raised by this write is taken off
  // again, so a child that is gone gives "Broken pipe" whatever the program does with the signal.
  sigset_t pipe_signal, previous, pending;
  ::sigemptyset(&pipe_signal);
  ::sigaddset(&pipe_signal, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  ::sigpending(&pending);
  // A SIGPIPE that was already waiting is not ours and must stay pending.
  const bool was_pending = ::sigismember(&pending, SIGPIPE) == 1;
  int error = 0;
  while (!bytes.empty()) {
    const ssize_t n = ::write(stdin_fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (error == EPIPE && !was_pending) {
    // With a zero timeout the call takes the signal if it is there and never blocks.
    const timespec zero{0, 0};
    while (::sigtimedwait(&pipe_signal, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (error != 0) return Error{std::strerror(error)};
  return {};
}

void StayOpenChild::close_stdin() { close_fd(stdin_fd_); }

Result<bool> StayOpenChild::read_stdout_some(std::string& into) { return read_some(stdout_fd_, into); }

Result<bool> StayOpenChild::read_stderr_some(std::string& into) { return read_some(stderr_fd_, into); }

ChildExit StayOpenChild::wait() {
  if (reaped_ || pid_ <= 0) return exit_;
  int raw = 0;
  pid_t waited;
  do {
    waited = ::waitpid(pid_, &raw, 0);
  } while (waited < 0 && errno == EINTR);
  // Set even when waitpid fails, leaving code -1. An exit with 3 gives code 3 and signal 0;
  // SIGKILL gives code -1 and signal 9.
  reaped_ = true;
  if (waited == pid_) {
    if (WIFEXITED(raw)) exit_.code = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) exit_.signal = WTERMSIG(raw);
  }
  return exit_;
}

void StayOpenChild::kill() {
  // After reaping, the id may belong to another process.
  if (pid_ > 0 && !reaped_) ::kill(pid_, SIGKILL);
}

}  // namespace norva::handler::exiftool
