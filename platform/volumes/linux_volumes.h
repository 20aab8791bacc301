// The machine's real volumes: the mount table /proc/self/mountinfo, watched for changes, with the
// removable block devices as volumes (or, for tests, every mount below one folder).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/volumes/volume.h"

namespace norva::platform {

struct LinuxVolumeOptions {
  // When set, every mount below this folder is a volume (tmpfs too), labelled by the last component
  // of its mount point, instead of the removable block devices.
  std::optional<std::filesystem::path> mounts_under;
  // The mount table read; another file only in tests.
  std::filesystem::path mountinfo = "/proc/self/mountinfo";
};

// Volumes in mount table order. Label from udev (ID_FS_LABEL_ENC), else from the superblock
// (libblkid), else the last component of the mount point; display name "LABEL (sdb1:)", or
// "Removable Disk (sdb1:)" for a volume without a label. Eject: UDisks2 (unmount, then power off);
// as root without UDisks2, a plain unmount.
std::unique_ptr<VolumeSource> make_linux_volumes(LinuxVolumeOptions options = {});

}  // namespace norva::platform
