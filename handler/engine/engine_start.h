// The photogrammetry engine: "<cc_engine_path>/CCEngine.exe --type <mode>", started and left to
// run on its own (reaped by a thread of its own when it ends).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config/result.h"
#include "platform/process/process.h"

namespace norva::handler::engine {

inline constexpr std::string_view kNoEnginePath = "无法获取cc引擎路径参数";
inline constexpr std::string_view kStartFailed = "无法启动cc引擎命令行命令：";

// 0 "AT", 1 "TileProduction", 2 "RasterProduction"; nothing for any other number.
std::optional<std::string> engine_mode_text(std::uint32_t mode);

// The engine's command line for an engine folder: none (kNoEnginePath) when the folder is absent,
// empty or not absolute, since a relative folder would depend on norva's working folder.
Result<platform::ProcessOptions> engine_command(const std::optional<std::string>& engine_folder, std::uint32_t mode);

// Starts the engine of the current settings; the failure (also logged at level 1) is the answer.
Result<void> start_cc_engine(std::uint32_t mode);

}  // namespace norva::handler::engine
