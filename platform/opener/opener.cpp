/*
 * Passes a target to the desktop by starting a child process, or for tests writes down what would
 * have been opened. Both openers first run the same one-line check, so the recording refuses the
 * targets that the real one refuses. program_opener picks one of them on its first call and hands
 * out that instance from then on.
 */
#include "platform/opener/opener.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "config/codec/failure.h"
#include "config/codec/writer.h"

extern char** environ;

namespace norva::platform {
namespace {

constexpr const char* kDesktopOpener = "/usr/bin/xdg-open";

// The target goes to the opener as one argument: a NUL would cut it short, a line break would let
// it carry lines of its own into the desktop's handlers.
Result<void> one_line_target(const std::string& target) {
  // The length 3 is given because a view built from the bare literal would stop at the NUL and not
  // search for it.
  if (target.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
    return Error{"the target to open holds a line break or NUL"};
  }
  return {};
}

class DesktopOpener final : public Opener {
 public:
  Result<void> open(const std::string& target) override {
    if (auto checked = one_line_target(target); !checked) return checked;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // An ignored signal stays ignored across exec, so SIGPIPE is put back to its default for the
    // child, whatever this process has set.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv{const_cast<char*>(kDesktopOpener), const_cast<char*>(target.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself instead of reporting it through errno.
    const int failed = ::posix_spawn(&pid, kDesktopOpener, nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) return Error{codec::io_failure(failed).text()};
    // Success means only that the child was started. The detached thread waits for it so that no
    // zombie remains; its exit status is dropped.
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    return {};
  }
};

class RecordingOpener final : public Opener {
 public:
  explicit RecordingOpener(std::filesystem::path file) : file_(std::move(file)) {}
  Result<void> open(const std::string& target) override {
    if (auto checked = one_line_target(target); !checked) return checked;
    std::string line = R"({"program":"xdg-open","argument":)";
    codec::append_json_string(line, target);
    line += "}\n";
    // Keeps the lines of concurrent calls on this opener apart.
    const std::lock_guard lock(mutex_);
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    out << line;
    if (!out) return Error{"the opener record cannot be written"};
    return {};
  }

 private:
  std::filesystem::path file_;
  std::mutex mutex_;
};

}  // namespace

std::shared_ptr<Opener> desktop_opener() { return std::make_shared<DesktopOpener>(); }

std::shared_ptr<Opener> recording_opener(std::filesystem::path file) {
  return std::make_shared<RecordingOpener>(std::move(file));
}

std::shared_ptr<Opener> program_opener() {
  // An empty variable counts as unset. It is read once, so later changes to it have no effect.
  static const std::shared_ptr<Opener> opener = [] {
    const char* record = std::getenv("NORVA_OPENER_RECORD");
    return record != nullptr && *record != '\0' ? recording_opener(record) : desktop_opener();
  }();
  return opener;
}

}  // namespace norva::platform
