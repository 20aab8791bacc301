// The program's built-in configuration: identity, the two windows and the origin of its own pages.
#pragma once

#include <array>
#include <string_view>

namespace norva::shell {

inline constexpr std::string_view kProductName = "NORVA Data Manager";
inline constexpr std::string_view kVersion = "5.5.1";
inline constexpr std::string_view kIdentifier = "NORVA";

struct WindowConfig {
  std::string_view label;
  std::string_view route;  // front-end route (hash history)
  int width = 0;
  int height = 0;
  int min_width = 0;  // 0: no minimum
  int min_height = 0;
  bool resizable = false;
};

// Both windows are created hidden at start, frameless, centred, closable, minimizable and
// maximizable, shown in the taskbar; the front end draws its own title bar.
inline constexpr WindowConfig kLoginWindow{"loginScreen", "/login", 900, 820, 0, 0, false};
inline constexpr WindowConfig kMainWindow{"main", "/section", 1200, 800, 1200, 800, true};
inline constexpr std::array<WindowConfig, 2> kWindows{kLoginWindow, kMainWindow};

// The front end is served from the program's own scheme; only pages of this origin get the bridge.
inline constexpr std::string_view kAppScheme = "app";
inline constexpr std::string_view kAppHost = "norva";
inline constexpr std::string_view kAppOrigin = "app://norva";
// Local files by path, for the front end.
inline constexpr std::string_view kStreamScheme = "stream";

}  // namespace norva::shell
