/*
 * Asks libblkid for the superblock label of one device or image, strips the closing NUL and
 * converts the bytes to UTF-8. The probe is freed on the one path that follows its creation.
 */
#include "platform/volumes/block_label.h"

#include <blkid/blkid.h>

#include "platform/volumes/label_text.h"

namespace norva::platform {

std::optional<std::string> read_block_label(const std::string& device_or_image) {
  const blkid_probe probe = ::blkid_new_probe_from_filename(device_or_image.c_str());
  if (probe == nullptr) return std::nullopt;
  ::blkid_probe_enable_superblocks(probe, 1);
  ::blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_LABEL);
  std::optional<std::string> label;
  const char* data = nullptr;
  std::size_t length = 0;
  // Zero means one clear result; nothing found, conflicting signatures or an error leave the label
  // unset.
  if (::blkid_do_safeprobe(probe) == 0 && ::blkid_probe_lookup_value(probe, "LABEL", &data, &length) == 0 &&
      data != nullptr) {
    // The length counts the closing NUL.
    std::string bytes(data, length > 0 && data[length - 1] == '\0' ? length - 1 : length);
    if (!bytes.empty()) label = label_to_utf8(bytes);
  }
  ::blkid_free_probe(probe);
  return label;
}

}  // namespace norva::platform
