// The label of a block device or file system image as libblkid reads it from the superblock.
#pragma once

#include <optional>
#include <string>

namespace norva::platform {

// The label as UTF-8 text (GBK bytes converted); nothing when the device cannot be probed or its
// file system has no label.
std::optional<std::string> read_block_label(const std::string& device_or_image);

}  // namespace norva::platform
