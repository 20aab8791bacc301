/*
 * Builds the engine's command line from the configured folder and a mode number, then launches it
 * without waiting for its end. start_cc_engine takes the folder from the current settings, lets
 * engine_command check it and the mode, and starts the child. A failure of either step is logged
 * and returned with the same text; success means only that the process started.
 */
#include "handler/engine/engine_start.h"

#include <thread>

#include "handler/logger/logger.h"
#include "settings_store/settings_store.h"

namespace norva::handler::engine {

std::optional<std::string> engine_mode_text(std::uint32_t mode) {
  switch (mode) {
    case 0: return "AT";
    case 1: return "TileProduction";
    case 2: return "RasterProduction";
    default: return std::nullopt;
  }
}

Result<platform::ProcessOptions> engine_command(const std::optional<std::string>& engine_folder, std::uint32_t mode) {
  // The folder is checked before the mode, so with no folder and mode 3 the answer is
  // kNoEnginePath.
  if (!engine_folder || engine_folder->empty() || !std::filesystem::path(*engine_folder).is_absolute()) {
    return Error{std::string(kNoEnginePath)};
  }
  const auto mode_text = engine_mode_text(mode);
  if (!mode_text) return Error{"invalid value: " + std::to_string(mode) + ", expected one of: 0, 1, 2"};
  platform::ProcessOptions options;
  options.program = std::filesystem::path(*engine_folder) / "CCEngine.exe";
  options.args = {"--type", *mode_text};
  options.stdin_mode = platform::StreamMode::kInherit;
  options.stdout_mode = platform::StreamMode::kInherit;
  options.stderr_mode = platform::StreamMode::kInherit;
  return options;
}

Result<void> start_cc_engine(std::uint32_t mode) {
  const auto settings = settings_store::current_settings(settings_store::SETTINGS());
  std::optional<std::string> folder;
  if (settings && settings->user_config) folder = settings->user_config->cc_engine_path;
  auto command = engine_command(folder, mode);
  if (!command) {
    logger::log_message(logger::Level::error, command.error());
    return Error{command.error()};
  }
  auto child = platform::ChildProcess::start(*command);
  if (!child) {
    const std::string text = std::string(kStartFailed) + child.error();
    logger::log_message(logger::Level::error, text);
    return Error{text};
  }
  // The thread owns the child and waits for its end; it must be detached, since destroying a
  // joinable std::thread ends the program.
  std::thread([child = std::move(*child)]() mutable { child.wait(); }).detach();
  return {};
}

}  // namespace norva::handler::engine
