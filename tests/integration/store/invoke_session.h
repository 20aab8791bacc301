// A data folder, a resource folder and the store fixtures, with norva-invoke runs over them.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/integration/invoke_process.h"

namespace norva::testing {

struct Run {
  std::map<int, nlohmann::json> replies;  // by input line
  std::vector<nlohmann::json> events;
};

class InvokeSession {
 public:
  explicit InvokeSession(const std::string& name);

  const std::filesystem::path& data() const { return data_; }
  const std::filesystem::path& resources() const { return resources_; }
  // The folder the fixture script wrote.
  const std::filesystem::path& fixtures() const { return fixtures_; }

  // Runs the calls ({"cmd":…} lines) in one norva-invoke start.
  Run run(const std::vector<std::string>& calls) const;
  // The fixture `name` as the resource folder's Settings.toml.
  void use_toml(const std::string& name) const;
  std::string log() const;

  static std::string call(const std::string& command, const nlohmann::json& args = nlohmann::json::object());

 private:
  TempFolder root_;
  std::filesystem::path data_;
  std::filesystem::path resources_;
  std::filesystem::path fixtures_;
};

// What python's json module reads from the file, as JSON (null when it cannot read it).
nlohmann::json python_reads(const std::filesystem::path& file);

}  // namespace norva::testing
