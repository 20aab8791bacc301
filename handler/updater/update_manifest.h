// The update service's manifest: the newest version with its notes and, per platform, the
// package address and its minisign signature.
#pragma once

#include <string>
#include <string_view>

#include "config/result.h"

namespace norva::handler::updater {

inline constexpr std::string_view kUpdatePlatform = "linux-x86_64";

struct UpdateManifest {
  std::string version;
  std::string notes;
  std::string pub_date;
  std::string url;        // of this platform's package
  std::string signature;  // Base64 of the package's minisign signature file
};

// Reads `json_text`; `version` and the platform's `url` and `signature` are required texts,
// `notes` and `pub_date` optional texts. A failure names the member.
Result<UpdateManifest> parse_update_manifest(std::string_view json_text, std::string_view platform = kUpdatePlatform);

// Whether `candidate` is a later version than `current`: MAJOR.MINOR.PATCH with an optional
// leading "v" and "-pre-release" (a pre-release is earlier than its release); "+build" ignored.
Result<bool> is_newer_version(std::string_view candidate, std::string_view current);

}  // namespace norva::handler::updater
