// Streaming a package from the service into a file, with progress and cancellation.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "config/result.h"
#include "handler/checked_get/checked_get.h"
#include "handler/runtime/app_handle.h"

namespace norva::handler::firmware {

using DownloadLimits = checked_get::GetLimits;

// The limits of the running program: connect 30 s, total 900 s, stall 30 s, each replaced by the
// environment variable NORVA_FIRMWARE_CONNECT_MS / NORVA_FIRMWARE_TOTAL_MS /
// NORVA_FIRMWARE_STALL_MS when it holds a decimal number of milliseconds.
DownloadLimits configured_download_limits();

// The text of the failure when the download was cancelled.
inline constexpr const char* kAbortedText = "USB设备断开，中止下载";

// GETs `url` through checked_get into `file`, created or truncated. While it runs, each
// "abort_download" event from the windows cancels it: the file is then removed and the failure
// reads kAbortedText. Progress goes to the windows as "value-updated" (see DownloadProgress). On
// any other failure the partial file stays.
Result<void> download_to_file(const std::string& url, const std::filesystem::path& file, const runtime::AppHandle& app,
                              const DownloadLimits& limits);

}  // namespace norva::handler::firmware
