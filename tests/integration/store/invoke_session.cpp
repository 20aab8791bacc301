/*
 * Sets up a private folder tree for a store test, starts norva-invoke over it and turns its output
 * into replies and events. The constructor makes the data and resource folders and lets a python
 * script fill the fixture folder; `use_toml` then picks one of those fixtures as the settings
 * resource. Each `run` is a separate start over the same folders, so whatever one run leaves on
 * disk is what the next one finds. `python_reads` gives tests a second JSON reader that is
 * independent of the program.
 */
#include "tests/integration/store/invoke_session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace norva::testing {

InvokeSession::InvokeSession(const std::string& name)
    : root_(name), data_(root_.path() / "data"), resources_(root_.path() / "res"), fixtures_(root_.path() / "fixtures") {
  std::filesystem::create_directories(data_);
  std::filesystem::create_directories(resources_ / "resources" / "config");
  const std::string command = "/usr/bin/python3 " NORVA_SOURCE_DIR "/tests/fixtures/store/make_store_fixtures.py " +
                              fixtures_.string();
  // EXPECT does not stop a constructor, so a failed script is reported here and the test body
  // still runs.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

Run InvokeSession::run(const std::vector<std::string>& calls) const {
  const InvokeOutput out = run_invoke({"--data-dir", data_.string(), "--resources", resources_.string()}, calls);
  EXPECT_EQ(out.exit_code, 0) << out.raw;
  Run result;
  for (const auto& line : out.lines) {
    // The reply number is the key, so two replies for one line would collapse into one entry and
    // fail the count below.
    if (line.contains("reply")) result.replies[line["reply"].get<int>()] = line;
    if (line.contains("event")) result.events.push_back(line);
  }
  EXPECT_EQ(result.replies.size(), calls.size()) << out.raw;
  return result;
}

void InvokeSession::use_toml(const std::string& name) const {
  std::filesystem::copy_file(fixtures_ / name, resources_ / "resources" / "config" / "Settings.toml",
                             std::filesystem::copy_options::overwrite_existing);
}

std::string InvokeSession::log() const { return read_text(data_ / "logs" / "norva.log"); }

std::string InvokeSession::call(const std::string& command, const nlohmann::json& args) {
  return nlohmann::json{{"cmd", command}, {"args", args}}.dump();
}

nlohmann::json python_reads(const std::filesystem::path& file) {
  const std::string command = "/usr/bin/python3 -c \"import json,sys; print(json.dumps(json.load(open(sys.argv[1], "
                              "encoding='utf-8'))))\" " + file.string();
  std::FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  // A python exception gives a non-zero exit status, which becomes null here, as does a pipe that
  // never opened.
  if (pipe == nullptr || pclose(pipe) != 0) return nullptr;
  return nlohmann::json::parse(out, nullptr, false);
}

}  // namespace norva::testing
