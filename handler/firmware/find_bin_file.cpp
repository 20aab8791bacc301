/*
 * Picks the image from an unpacked package by listing one folder, keeping the regular files whose
 * extension fits and taking the greatest path. Listing errors are logged and turned into no
 * result.
 */
#include "handler/firmware/find_bin_file.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "handler/logger/logger.h"

namespace norva::handler::firmware {
namespace {

namespace fs = std::filesystem;
using logger::Level;

bool has_bin_extension(const std::string& name) {
  const auto dot = name.rfind('.');
  // The search starts after the last dot, so "bin.txt" fails and "a.cabinet" passes, as "cabinet"
  // holds "bin".
  if (dot == std::string::npos || dot == 0) return false;
  return name.find("bin", dot + 1) != std::string::npos;
}

}  // namespace

std::optional<fs::path> find_bin_file(const fs::path& folder) {
  std::error_code error;
  std::vector<fs::path> matches;
  fs::directory_iterator it(folder, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    std::error_code status_error;
    // Links and folders are never the image, whatever their name.
    if (!fs::is_regular_file(it->symlink_status(status_error)) || status_error) continue;
    if (has_bin_extension(it->path().filename().string())) matches.push_back(it->path());
  }
  // Also reached when the listing breaks off midway; matches found so far are dropped, since a
  // later one might have won.
  if (error) {
    logger::log_message(Level::error, "查找bin文件失败:path:" + folder.string() + ",报错信息" + error.message());
    return std::nullopt;
  }
  if (matches.empty()) return std::nullopt;
  // A folder is listed in no fixed order. Names compare as text, not as numbers: "v9.bin" comes
  // after "v10.bin".
  std::sort(matches.begin(), matches.end());
  if (matches.size() > 1) {
    logger::log_message(Level::warn, "固件包中有" + std::to_string(matches.size()) + "个bin文件，使用" +
                                         matches.back().filename().string());
  }
  return matches.back();
}

}  // namespace norva::handler::firmware
