// Runs norva-invoke as a child process for the integration tests.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace norva::testing {

struct InvokeOutput {
  int exit_code = -1;
  std::vector<nlohmann::json> lines;  // every standard output line, parsed
  std::string raw;                    // standard output as written
  std::string errors;                 // standard error as written
};

// Runs norva-invoke with `flags`, feeding `input_lines` on standard input, and waits for its end.
InvokeOutput run_invoke(const std::vector<std::string>& flags, const std::vector<std::string>& input_lines);

// Starts norva-invoke with standard input read from `input` and standard output written to
// `output` (and standard error to `errors` when given); returns its process id.
pid_t spawn_invoke(const std::vector<std::string>& flags, const std::filesystem::path& input,
                   const std::filesystem::path& output, const std::filesystem::path& errors = {});

// The same with standard input from a pipe: `input` is set to its writing end (the caller writes the
// lines and closes it).
pid_t spawn_invoke_fed(const std::vector<std::string>& flags, int& input, const std::filesystem::path& output,
                       const std::filesystem::path& errors = {});

// Waits for the process and returns its exit code (or 128 + signal; -1 when it cannot be waited for).
int wait_for(pid_t pid);

// The whole file as it is written; empty when it cannot be read.
std::string read_text(const std::filesystem::path& file);

// A fresh folder under the system's temporary folder, removed when the object ends.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name);
  ~TempFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace norva::testing
