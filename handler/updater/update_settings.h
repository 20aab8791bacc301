// Where the updater looks for updates, what it trusts and how it installs: build settings, each
// replaced by the environment variable of its name when that is set.
#pragma once

#include <string>
#include <vector>

#include "config/result.h"

namespace norva::handler::updater {

// The version the running program reports as installed.
inline constexpr const char* kInstalledVersion = "5.5.1";

struct UpdateSettings {
  std::string endpoint;                 // NORVA_UPDATE_URL: the manifest's https address
  std::string pubkey;                   // NORVA_UPDATE_PUBKEY: Base64 of the minisign public key file
  std::string ca_file;                  // NORVA_UPDATE_CA_FILE: trusted certificates; empty: the system's
  std::string installer;                // NORVA_UPDATE_INSTALLER: program and arguments (parse_installer)
};

UpdateSettings configured_update_settings();

// The installer's argument vector from its setting: a JSON array of texts, or else words separated
// by blanks (no quoting, no shell). The program must be an absolute path; the package's path is
// added as the last argument.
Result<std::vector<std::string>> parse_installer(const std::string& text);

}  // namespace norva::handler::updater
