// Camera disks are told apart by their volume labels: "GPS" holds the position data, the views
// "Front", "Right", "Down", "Back", "Left" (or 前视, 右视, 下视, 后视, 左视, optionally numbered 1 to
// 5) hold the lenses' photos, and some models put their model name in the label.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norva::handler::camera_disks {

// The camera disk label in a volume's display name ("GPS (sdb1:)" gives "GPS", "1前视" gives
// "前视"), or nothing; logs the name it was given and why it refused.
std::optional<std::string> check_disk_name(std::string_view name);

// The view index of a label: 0 GPS, 1 front, 2 right, 3 down, 4 back, 5 left; 3 for any other.
std::uint32_t view_index(std::string_view label);

// An arriving label that starts the camera intake: contains "GPS", "下视", "Down" or "NORVA", or
// its upper-case form contains "NR836" or "NT913".
bool is_intake_label(std::string_view label);

// A listed volume name that still counts as the camera's while removals are checked: contains,
// regardless of letter case, "GPS", "下视", "Down", "NORVA", "NR836" or "NT913".
bool is_camera_volume_name(std::string_view name);

// A down-view label (the disk that holds SYSTEM on single-disk cameras): contains "下视"; or
// "down" in any letter case; or, in upper case, "NR836" or "NT913"; `norva_any_case` also admits
// "NORVA" in any letter case (the intake's scan), otherwise only as written (the hand-over).
bool is_down_view_label(std::string_view label, bool norva_any_case);

// The text with its ASCII letters made capital / small (other bytes unchanged).
std::string ascii_upper(std::string_view text);
std::string ascii_lower(std::string_view text);

}  // namespace norva::handler::camera_disks
