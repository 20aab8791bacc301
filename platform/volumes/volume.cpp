/*
 * Finds which listed volume a path lies on, and reads the size and free space of a file system.
 */
#include "platform/volumes/volume.h"

#include <sys/statvfs.h>

namespace norva::platform {

std::string drive_id(const std::vector<Volume>& volumes, std::string_view path) {
  const Volume* best = nullptr;
  for (const auto& volume : volumes) {
    const std::string_view mount = volume.mount_point;
    // The closing "/" keeps "/media/GPS2/a" off the volume "/media/GPS/"; the second test lets
    // "/media/GPS" itself match.
    const bool holds = path.starts_with(mount) || path == mount.substr(0, mount.size() - 1);
    if (holds && (best == nullptr || mount.size() > best->mount_point.size())) best = &volume;
  }
  return best == nullptr ? std::string() : best->mount_point;
}

VolumeSpace volume_space(const std::string& path) {
  struct statvfs info {};
  if (::statvfs(path.c_str(), &info) != 0) return {};
  // Block counts are in units of f_frsize: 256 blocks of 4096 bytes are 1048576 bytes. Widening
  // before the product avoids a 32-bit overflow.
  const auto unit = static_cast<std::uint64_t>(info.f_frsize != 0 ? info.f_frsize : info.f_bsize);
  return {static_cast<std::uint64_t>(info.f_blocks) * unit, static_cast<std::uint64_t>(info.f_bavail) * unit};
}

}  // namespace norva::platform
