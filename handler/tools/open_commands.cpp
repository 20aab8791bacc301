/*
 * Checks folders and web addresses before the desktop's opener gets them, and logs the ones it
 * turns down. The two open functions return nothing, so the log is where a refusal shows.
 * absolute_path turns relative paths written with backslashes into paths below a given folder.
 */
#include "handler/tools/open_commands.h"

#include <algorithm>
#include <cctype>

#include "config/codec/utf8.h"
#include "handler/logger/logger.h"

namespace norva::handler::tools {
namespace {

namespace fs = std::filesystem;
using logger::Level;

// `prefix` must be lower case, since only `text` is folded. The cast matters because tolower is
// undefined for negative values other than EOF.
bool starts_with_nocase(const std::string& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool is_web_address(const std::string& url) {
  std::size_t rest = 0;
  if (starts_with_nocase(url, "http://")) {
    rest = 7;
  } else if (starts_with_nocase(url, "https://")) {
    rest = 8;
  } else {
    return false;
  }
  if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b <= 0x20 || b == 0x7F;
  }) && codec::utf8::is_valid(url);
}

void open_folder(const std::string& path, platform::Opener& opener) {
  std::error_code error;
  if (path.empty() || !fs::is_directory(path, error)) {
    logger::log_message(Level::error, "打开文件夹失败:path:" + path + ",报错信息not an existing folder");
    return;
  }
  // An absolute path begins at the root, so a folder named "--help" cannot reach the opener as an
  // option.
  const fs::path absolute = fs::absolute(path, error);
  if (auto opened = opener.open(absolute.string()); !opened) {
    logger::log_message(Level::warn, "启动explorer失败: " + opened.error());
  }
}

void open_website(const std::string& url, platform::Opener& opener) {
  if (!is_web_address(url)) {
    logger::log_message(Level::warn, "open_website: not an http or https address, not opened: " + url);
    return;
  }
  (void)opener.open(url);
}

std::string absolute_path(const fs::path& program_dir, const std::string& relative) {
  std::string forward = relative;
  // On POSIX a backslash is an ordinary character in a name, so without this step the whole text
  // would name a single file.
  std::replace(forward.begin(), forward.end(), '\\', '/');
  const std::string joined = (program_dir / forward).string();
  if (!codec::utf8::is_valid(joined)) return relative;
  return joined;
}

}  // namespace norva::handler::tools
