/*
 * Lists removable volumes from the kernel's mount table, or, when a folder is set in the options,
 * the mounts below it. Each listing parses the table again but asks udev and the superblock only
 * about mounts it has not met, keeping the answers by mount id. Ejecting relies on those answers,
 * so a drive must have been listed before it can be ejected. It tries UDisks2 first and unmounts
 * directly only when that is unavailable and the process is root. One mutex guards the cache,
 * since listing and ejecting share it.
 */
#include "platform/volumes/linux_volumes.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/sysmacros.h>
#include <systemd/sd-device.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/volumes/block_label.h"
#include "platform/volumes/label_text.h"
#include "platform/volumes/mountinfo.h"
#include "platform/volumes/udisks_eject.h"

namespace norva::platform {
namespace {

// Shown in the display name only; the label itself falls back to the mount folder's name.
constexpr std::string_view kUnlabelled = "Removable Disk";

// What is learnt of a mount once, when it is first seen: the label does not change while mounted.
struct KnownMount {
  // What the kernel says of the mount: a mount id is reused once its mount is gone, so a cached
  // entry holds only while these still match.
  std::string mount_point;
  std::string source;
  unsigned major = 0;
  unsigned minor = 0;
  // Refused mounts are cached too, so they are not looked up again at the next listing.
  bool admitted = false;
  std::string label;
  std::string display_name;
  std::string device_name;  // "sdb1"; empty for a mount without block device
};

// "/media/GPS/" gives "GPS"; "/" alone gives an empty text.
std::string last_component(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Reads to the end without asking for the size, which files under /proc give as 0. A file that
// cannot be opened reads as empty.
std::string read_whole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct BlockFacts {
  bool removable = false;
  std::optional<std::string> label;
  std::string sysname;
  std::string devname;
};

BlockFacts block_facts(unsigned major, unsigned minor) {
  BlockFacts facts;
  sd_device* device = nullptr;
  // Major 0 marks a mount without a block device of its own, such as tmpfs; it stays not
  // removable.
  if (major == 0 || ::sd_device_new_from_devnum(&device, 'b', makedev(major, minor)) < 0) return facts;
  const char* value = nullptr;
  if (::sd_device_get_sysname(device, &value) >= 0 && value != nullptr) facts.sysname = value;
  if (::sd_device_get_devname(device, &value) >= 0 && value != nullptr) facts.devname = value;
  // The bus decides first, because USB hard disks often report themselves as not removable.
  if (::sd_device_get_property_value(device, "ID_BUS", &value) >= 0 && value != nullptr &&
      std::strcmp(value, "usb") == 0) {
    facts.removable = true;
  }
  if (!facts.removable && ::sd_device_get_sysattr_value(device, "removable", &value) >= 0 && value != nullptr) {
    facts.removable = value[0] == '1';
  }
  sd_device* disk = nullptr;  // owned by `device`
  // A partition has no "removable" attribute of its own; for sdb1 it is read from the disk sdb.
  if (!facts.removable && ::sd_device_get_parent_with_subsystem_devtype(device, "block", "disk", &disk) >= 0 &&
      ::sd_device_get_sysattr_value(disk, "removable", &value) >= 0 && value != nullptr) {
    facts.removable = value[0] == '1';
  }
  if (facts.removable && ::sd_device_get_property_value(device, "ID_FS_LABEL_ENC", &value) >= 0 && value != nullptr &&
      value[0] != '\0') {
    facts.label = label_to_utf8(decode_udev_escapes(value));
  }
  ::sd_device_unref(device);
  // Reading the superblock is the fallback when udev has no label. It uses the copied device name,
  // as the strings udev lent went with the device.
  if (facts.removable && !facts.label && !facts.devname.empty()) facts.label = read_block_label(facts.devname);
  return facts;
}

class LinuxVolumes final : public VolumeSource {
 public:
  explicit LinuxVolumes(LinuxVolumeOptions options) : options_(std::move(options)) {
    if (options_.mounts_under) {
      std::error_code error;
      // The mount table holds resolved paths, so links in the configured folder are resolved
      // before comparing.
      auto folder = std::filesystem::weakly_canonical(*options_.mounts_under, error);
      under_ = (error ? *options_.mounts_under : folder).string();
      while (under_.size() > 1 && under_.back() == '/') under_.pop_back();
      under_ += "/";
    }
    // Kept open for the whole life, because the kernel remembers per open file which changes it
    // has reported. Listings read through a separate stream.
    watch_fd_ = ::open(options_.mountinfo.c_str(), O_RDONLY | O_CLOEXEC);
  }
  ~LinuxVolumes() override {
    if (watch_fd_ >= 0) ::close(watch_fd_);
  }

  std::vector<Volume> list() override {
    const auto entries = parse_mountinfo(read_whole(options_.mountinfo));
    std::vector<Volume> volumes;
    const std::lock_guard lock(mutex_);
    std::map<std::uint64_t, KnownMount> still_mounted;
    for (const auto& entry : entries) {
      auto found = known_.find(entry.mount_id);
      // The entry may be moved out of known_, since that map is replaced as a whole after the
      // loop.
      KnownMount known = found != known_.end() && same_mount(found->second, entry) ? std::move(found->second) : learn(entry);
      if (known.admitted) {
        Volume volume;
        volume.label = known.label;
        volume.mount_point = entry.mount_point.ends_with('/') ? entry.mount_point : entry.mount_point + "/";
        // Asked on each listing, unlike the label, since free space changes while mounted.
        const auto space = volume_space(entry.mount_point);
        volume.total_bytes = space.total_bytes;
        volume.available_bytes = space.available_bytes;
        volume.display_name = known.display_name;
        volume.identity = entry.mount_id;
        volumes.push_back(std::move(volume));
      }
      still_mounted.emplace(entry.mount_id, std::move(known));
    }
    // Mounts missing from this reading drop out here, so the cache does not grow with past mounts.
    known_ = std::move(still_mounted);
    return volumes;
  }

  bool wait_for_change(int timeout_ms) override {
    // With no table to watch, the full timeout passes and true sends the caller to list again.
    if (watch_fd_ < 0) {
      ::poll(nullptr, 0, timeout_ms);
      return true;
    }
    // The kernel marks the open mount table with POLLPRI | POLLERR after every change.
    pollfd ready{.fd = watch_fd_, .events = POLLPRI, .revents = 0};
    return ::poll(&ready, 1, timeout_ms) > 0 && (ready.revents & (POLLPRI | POLLERR)) != 0;
  }

  Result<void> eject(std::string_view drive_id) override {
    std::string mount_point;
    std::string device_name;
    for (const auto& entry : parse_mountinfo(read_whole(options_.mountinfo))) {
      const std::string point = entry.mount_point.ends_with('/') ? entry.mount_point : entry.mount_point + "/";
      if (point != drive_id) continue;
      const std::lock_guard lock(mutex_);
      const auto known = known_.find(entry.mount_id);
      // A mount that was never listed, has changed since or was not admitted ends the search here.
      if (known == known_.end() || !same_mount(known->second, entry) || !known->second.admitted) break;
      mount_point = entry.mount_point;
      device_name = known->second.device_name;
    }
    if (mount_point.empty()) return make_error("没有这个可移动磁盘: " + std::string(drive_id));
    if (!device_name.empty()) {
      const auto ejected = udisks_eject(device_name);
      // Only an absent service leads on to the direct unmount; an error from UDisks2 itself is
      // final.
      if (ejected.outcome != UdisksOutcome::unavailable) {
        if (ejected.outcome == UdisksOutcome::done) return {};
        return make_error(ejected.error);
      }
    }
    if (::geteuid() != 0) return make_error("弹出磁盘失败: UDisks2 不可用: " + std::string(drive_id));
    // Flags 0 mean neither forced nor lazy, so a mount still in use fails with EBUSY and stays.
    if (::umount2(mount_point.c_str(), 0) != 0) {
      return make_error("卸载磁盘失败: " + std::string(drive_id) + ": " + std::strerror(errno));
    }
    return {};
  }

 private:
  static bool same_mount(const KnownMount& known, const MountEntry& entry) {
    return known.mount_point == entry.mount_point && known.source == entry.source && known.major == entry.major &&
           known.minor == entry.minor;
  }

  KnownMount learn(const MountEntry& entry) {
    KnownMount known;
    known.mount_point = entry.mount_point;
    known.source = entry.source;
    known.major = entry.major;
    known.minor = entry.minor;
    if (options_.mounts_under) {
      // The added slash makes whole names compare: under "/mnt/t/", "/mnt/t/GPS" is admitted,
      // while "/mnt/tx" and "/mnt/t" itself are not.
      known.admitted = (entry.mount_point + "/").starts_with(under_) && entry.mount_point + "/" != under_;
      if (!known.admitted) return known;
      known.label = last_component(entry.mount_point);
      known.device_name = entry.source.starts_with("/dev/") ? last_component(entry.source) : std::string();
      // Without a device the mount id stands in: id 57 at ".../GPS" shows as "GPS (m57:)".
      const std::string shown = known.device_name.empty() ? "m" + std::to_string(entry.mount_id) : known.device_name;
      known.display_name = known.label + " (" + shown + ":)";
      return known;
    }
    auto facts = block_facts(entry.major, entry.minor);
    known.admitted = facts.removable;
    if (!known.admitted) return known;
    known.device_name = facts.sysname.empty() ? last_component(entry.source) : facts.sysname;
    known.label = facts.label.value_or(last_component(entry.mount_point));
    // An unlabelled sdb1 mounted at "/media/X" has the label "X" but shows as "Removable Disk
    // (sdb1:)".
    known.display_name = std::string(facts.label ? *facts.label : kUnlabelled) + " (" + known.device_name + ":)";
    return known;
  }

  LinuxVolumeOptions options_;
  // Ends with a slash once set; stays empty when no folder is configured.
  std::string under_;
  int watch_fd_ = -1;
  std::mutex mutex_;
  std::map<std::uint64_t, KnownMount> known_;
};

}  // namespace

std::unique_ptr<VolumeSource> make_linux_volumes(LinuxVolumeOptions options) {
  return std::make_unique<LinuxVolumes>(std::move(options));
}

}  // namespace norva::platform
