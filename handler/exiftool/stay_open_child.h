// The child process under a stay-open ExifTool: started from an absolute path by an argument
// vector with three pipes, SIGPIPE at its default and PR_SET_PDEATHSIG in the child. A narrow
// stand-in with the calls the sessions use, until the platform's child processes serve them.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "config/result.h"

namespace norva::handler::exiftool {

struct ChildExit {
  int code = -1;
  int signal = 0;
  bool exited_normally() const { return signal == 0 && code == 0; }
};

class StayOpenChild {
 public:
  static Result<StayOpenChild> start(const std::filesystem::path& program, const std::vector<std::string>& args);
  StayOpenChild(StayOpenChild&& other) noexcept;
  StayOpenChild& operator=(StayOpenChild&&) = delete;
  StayOpenChild(const StayOpenChild&) = delete;
  ~StayOpenChild();

  pid_t pid() const { return pid_; }
  Result<void> write_stdin(std::string_view bytes);  // "Broken pipe" when the child is gone
  void close_stdin();
  Result<bool> read_stdout_some(std::string& into);  // false at the end
  Result<bool> read_stderr_some(std::string& into);
  ChildExit wait();  // reaps; once
  void kill();       // SIGKILL unless reaped

 private:
  StayOpenChild() = default;
  pid_t pid_ = -1;
  int stdin_fd_ = -1;
  int stdout_fd_ = -1;
  int stderr_fd_ = -1;
  bool reaped_ = false;
  ChildExit exit_;
};

}  // namespace norva::handler::exiftool
