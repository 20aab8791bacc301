// A front-end folder on disk as a table of the same keys as the embedded one (--web-root, for tests
// and development). The folder is walked once; a request only ever reads a file found by that walk,
// never a path made from a URL.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace norva::context {

class FolderFiles {
 public:
  // Every regular file below `root` under its key ("/assets/app.js"); links are left out, so nothing
  // outside the folder is reachable.
  static FolderFiles walk(const std::filesystem::path& root);

  // The file's bytes as they are now; nothing for an unknown key or a file that cannot be read.
  std::optional<std::string> read(std::string_view key) const;
  std::size_t size() const { return files_.size(); }

 private:
  std::map<std::string, std::filesystem::path, std::less<>> files_;
};

}  // namespace norva::context
