// The program's own update: the manifest check, and the download, signature check and installation
// of a newer package. Every failure names its step and installs nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "config/result.h"
#include "handler/updater/update_manifest.h"
#include "handler/updater/update_settings.h"

namespace norva::handler::updater {

// The endpoint's manifest when it offers a version later than kInstalledVersion, else nothing.
Result<std::optional<UpdateManifest>> check_for_update(const UpdateSettings& settings);

struct InstallEvents {
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  // The bytes received since the last report: at most one report every 100 ms, and one at the end.
  std::function<void(std::uint64_t chunk_length)> progress;
  // The package is complete (before its check and installation).
  std::function<void()> finished;
};

// Checks again, downloads the offered package into `folder`, checks its signature against the
// configured key and hands it to the installer (its argument vector with the package's path added,
// no shell), waiting for its end. The package file is removed afterwards.
Result<void> download_and_install(const UpdateSettings& settings, const std::filesystem::path& folder,
                                  const InstallEvents& events);

}  // namespace norva::handler::updater
