/*
 * Resolves the updater's four settings from the environment or the built-in macros, and turns the
 * installer setting into an argument vector. The settings are returned as found, without a check.
 * Refusing a value is left to parse_installer, which takes the installer text on its own.
 */
#include "handler/updater/update_settings.h"

#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>

#ifndef NORVA_UPDATE_URL
#define NORVA_UPDATE_URL ""
#endif
#ifndef NORVA_UPDATE_PUBKEY
#define NORVA_UPDATE_PUBKEY ""
#endif
#ifndef NORVA_UPDATE_CA_FILE
#define NORVA_UPDATE_CA_FILE ""
#endif
#ifndef NORVA_UPDATE_INSTALLER
#define NORVA_UPDATE_INSTALLER ""
#endif

namespace norva::handler::updater {
namespace {

// A variable set to an empty text still replaces the built-in value, since getenv gives null only
// for an unset one.
std::string setting(const char* name, const char* built_in) {
  const char* env = std::getenv(name);
  return env != nullptr ? env : built_in;
}

}  // namespace

Result<std::vector<std::string>> parse_installer(const std::string& text) {
  std::vector<std::string> words;
  // JSON is chosen by the very first character. With a blank before the '[' the text is split into
  // words instead, and then refused because its first word does not start with '/'.
  if (text.starts_with('[')) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an array,
    // so the next check covers both cases.
    const auto array = nlohmann::json::parse(text, nullptr, false);
    if (!array.is_array()) return Error{"the installer setting is not a JSON array"};
    for (const auto& word : array) {
      if (!word.is_string()) return Error{"the installer setting holds a value that is not a text"};
      words.push_back(word.get<std::string>());
    }
  } else {
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
  }
  if (words.empty()) return Error{"cannot install updates: no installer is configured"};
  if (!words.front().starts_with('/')) return Error{"the installer program is not an absolute path: " + words.front()};
  return words;
}

UpdateSettings configured_update_settings() {
  return {.endpoint = setting("NORVA_UPDATE_URL", NORVA_UPDATE_URL),
          .pubkey = setting("NORVA_UPDATE_PUBKEY", NORVA_UPDATE_PUBKEY),
          .ca_file = setting("NORVA_UPDATE_CA_FILE", NORVA_UPDATE_CA_FILE),
          .installer = setting("NORVA_UPDATE_INSTALLER", NORVA_UPDATE_INSTALLER)};
}

}  // namespace norva::handler::updater
