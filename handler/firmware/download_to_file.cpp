/*
 * Runs one download with a listener for the abort event beside it. The listener sets a flag, which
 * the transfer asks for through its cancelled callback and which is read once more after the
 * transfer. The head callback starts the progress count that the body callback then feeds, so the
 * head has to come first.
 */
#include "handler/firmware/download_to_file.h"

#include <atomic>
#include <memory>
#include <optional>
#include <system_error>

#include "handler/firmware/download_progress.h"
#include "handler/logger/logger.h"

namespace norva::handler::firmware {

namespace fs = std::filesystem;
using logger::Level;
using Clock = std::chrono::steady_clock;

DownloadLimits configured_download_limits() { return checked_get::limits_from_environment("NORVA_FIRMWARE"); }

Result<void> download_to_file(const std::string& url, const fs::path& file, const runtime::AppHandle& app,
                              const DownloadLimits& limits) {
  // Shared with the listener, which holds its own reference, so the flag outlives this call if the
  // listener does.
  auto aborted = std::make_shared<std::atomic<bool>>(false);
  const auto listener = app.listeners->listen("abort_download", [aborted](std::string_view) { aborted->store(true); });
  // Takes the listener off on every way out, so repeated downloads do not pile up listeners.
  struct Unlisten {
    const runtime::AppHandle& app;
    runtime::FrontEventListeners::ListenerId id;
    ~Unlisten() { app.listeners->unlisten(id); }
  } unlisten{app, listener};

  logger::log_message(Level::info, "开始下载：" + url);
  std::optional<DownloadProgress> progress;
  checked_get::GetSink observer{
      .head =
          [&progress](std::uint64_t total) {
            logger::log_message(Level::info, "文件总大小：" + std::to_string(total) + " 字节");
            progress.emplace(total, Clock::now());
          },
      .body = [&progress, &app](std::string_view bytes) -> std::optional<std::string> {
        if (auto payload = progress->add(bytes.size(), Clock::now())) app.events->emit("value-updated", std::move(*payload));
        return std::nullopt;
      },
      .cancelled = [&aborted] { return aborted->load(); },
  };
  auto received = checked_get::checked_get_to_file(url, {.limits = limits}, file, observer);

  // Asked before the transfer's own result: an abort that arrives with the last bytes still
  // discards the file, and an aborted transfer reads as cancelled, not as a network failure.
  if (aborted->load()) {
    logger::log_message(Level::info, "检测到中止标记，退出下载");
    // A failed removal must not hide the abort text.
    std::error_code ignored;
    fs::remove(file, ignored);
    return Error{kAbortedText};
  }
  if (!received) return Error{received.error()};
  logger::log_message(Level::info, "下载固件zip文件成功");
  return {};
}

}  // namespace norva::handler::firmware
