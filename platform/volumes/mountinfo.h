// Lines of /proc/self/mountinfo: "36 35 98:0 /root /mnt/point rw,noatime master:1 - ext4 /dev/sdb1 rw".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norva::platform {

struct MountEntry {
  std::uint64_t mount_id = 0;
  unsigned major = 0;
  unsigned minor = 0;
  std::string root;         // escapes decoded
  std::string mount_point;  // escapes decoded, as the kernel gives it (no closing "/")
  std::string fs_type;
  std::string source;       // "/dev/sdb1", "tmpfs", ...
};

// One line (without its line feed); nothing when it does not have the mountinfo shape.
std::optional<MountEntry> parse_mountinfo_line(std::string_view line);

// Every well-formed line of a whole mountinfo text, in order.
std::vector<MountEntry> parse_mountinfo(std::string_view text);

// The kernel writes space, tab, line feed and backslash in paths as "\ooo" (three octal digits).
std::string decode_octal_escapes(std::string_view text);

}  // namespace norva::platform
