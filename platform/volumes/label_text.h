// Volume label bytes as text: udev's escaped form decoded, and labels written by Chinese systems in
// GBK (FAT keeps the label in the writer's code page) read as such when they are not UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace norva::platform {

// udev's ID_FS_LABEL_ENC: every "\xNN" (two hex digits) is the byte NN; the rest is kept.
std::string decode_udev_escapes(std::string_view text);

// `bytes` when they are UTF-8; else their reading as GBK; else `bytes` unchanged (the JSON writer
// replaces what is still not UTF-8).
std::string label_to_utf8(std::string_view bytes);

}  // namespace norva::platform
