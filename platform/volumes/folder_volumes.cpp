/*
 * Presents the folders under a root as volumes, with inotify telling when one arrives or leaves.
 * Listing reads the directory afresh on each call; the display numbers are what is remembered
 * between calls. Ejecting looks the drive up in a new list and renames its folder into a hidden
 * one, which the watch then reports like any other departure. Without a watch, waiting turns into
 * a short sleep followed by "changed".
 */
#include "platform/volumes/folder_volumes.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace norva::platform {
namespace {

// The leading dot keeps this folder out of list().
constexpr std::string_view kEjected = ".ejected";
constexpr int kPollFallbackMs = 200;

class FolderVolumes final : public VolumeSource {
 public:
  explicit FolderVolumes(std::filesystem::path root) : root_(std::move(root)) {
    // Non-blocking, so that the draining loop in wait_for_change ends once the queue is empty.
    watch_fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_fd_ >= 0 &&
        ::inotify_add_watch(watch_fd_, root_.c_str(),
                            IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR) < 0) {
      ::close(watch_fd_);
      watch_fd_ = -1;
    }
  }
  ~FolderVolumes() override {
    if (watch_fd_ >= 0) ::close(watch_fd_);
  }

  std::vector<Volume> list() override {
    std::vector<std::pair<std::string, std::uint64_t>> folders;
    if (DIR* dir = ::opendir(root_.c_str())) {
      while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name.front() == '.') continue;
        struct stat info {};
        // Links are not followed, so a link to a folder is no volume. An entry that vanished since
        // readdir is skipped as well.
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode)) continue;
        folders.emplace_back(name, static_cast<std::uint64_t>(info.st_ino));
      }
      ::closedir(dir);
    }
    std::sort(folders.begin(), folders.end());
    std::vector<Volume> volumes;
    volumes.reserve(folders.size());
    for (auto& [name, inode] : folders) {
      Volume volume;
      volume.mount_point = (root_ / name).string() + "/";
      const auto space = volume_space(volume.mount_point);
      volume.total_bytes = space.total_bytes;
      volume.available_bytes = space.available_bytes;
      volume.display_name = name + " (v" + std::to_string(number_of(name)) + ":)";
      // Moves the name away, so the mount point and display name have to be built before this.
      volume.label = std::move(name);
      volume.identity = inode;
      volumes.push_back(std::move(volume));
    }
    return volumes;
  }

  bool wait_for_change(int timeout_ms) override {
    if (watch_fd_ < 0) {
      // A timeout of 1000 sleeps 200 ms; true makes the caller list again, as nothing else would
      // show a change.
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeout_ms, kPollFallbackMs)));
      return true;
    }
    pollfd ready{.fd = watch_fd_, .events = POLLIN, .revents = 0};
    if (::poll(&ready, 1, timeout_ms) <= 0) return false;
    char buffer[4096];
    // Empties the queue, so a burst of events counts as one change and the next wait sees only
    // later ones.
    while (::read(watch_fd_, buffer, sizeof buffer) > 0) {
    }
    return true;
  }

  Result<void> eject(std::string_view drive_id) override {
    for (const auto& volume : list()) {
      if (volume.mount_point != drive_id) continue;
      const auto ejected = root_ / std::string(kEjected);
      std::error_code error;
      std::filesystem::create_directories(ejected, error);
      auto target = ejected / volume.label;
      // A second "GPS" becomes "GPS.1", a third "GPS.2"; earlier ones are kept.
      for (int n = 1; std::filesystem::exists(target, error); ++n) {
        target = ejected / (volume.label + "." + std::to_string(n));
      }
      if (::rename((root_ / volume.label).c_str(), target.c_str()) != 0) {
        return make_error("弹出磁盘失败: " + std::string(drive_id) + ": " + std::strerror(errno));
      }
      return {};
    }
    return make_error("没有这个磁盘: " + std::string(drive_id));
  }

 private:
  // The size is taken before the insertion, so the first name gets 1. Names are never erased, so a
  // number is not given out twice and a returning folder gets its old one.
  unsigned number_of(const std::string& name) {
    const std::lock_guard lock(numbers_mutex_);
    const auto [it, added] = numbers_.try_emplace(name, static_cast<unsigned>(numbers_.size() + 1));
    return it->second;
  }

  std::filesystem::path root_;
  int watch_fd_ = -1;
  std::mutex numbers_mutex_;
  std::map<std::string, unsigned> numbers_;
};

}  // namespace

std::unique_ptr<VolumeSource> make_folder_volumes(const std::filesystem::path& root) {
  std::error_code error;
  auto absolute = std::filesystem::absolute(root, error);
  // When no absolute path can be formed, the root is used as given.
  if (error) absolute = root;
  return std::make_unique<FolderVolumes>(absolute.lexically_normal());
}

}  // namespace norva::platform
