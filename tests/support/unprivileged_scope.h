// Runs part of a test with the effective identity of an ordinary user when the test runs as root,
// so that file permissions bind as they do for a user of the program. Root comes back when the
// scope ends. Tests that exercise permission failures use it instead of skipping under root.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>

namespace norva::testing {

class UnprivilegedScope {
 public:
  static constexpr uid_t kUser = 65534;  // "nobody"
  static constexpr gid_t kGroup = 65534;

  UnprivilegedScope() {
    if (::geteuid() != 0) return;
    dropped_ = ::setegid(kGroup) == 0 && ::seteuid(kUser) == 0;
  }
  ~UnprivilegedScope() {
    if (!dropped_) return;
    (void)::seteuid(0);
    (void)::setegid(0);
  }
  UnprivilegedScope(const UnprivilegedScope&) = delete;
  UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;

  // True when permissions bind inside the scope: an ordinary user ran the test, or root was dropped.
  bool binds() const { return ::geteuid() != 0; }

  // Gives a tree made as root to the user the scope runs as, so that its owner bits are the ones
  // that bind. Does nothing for an ordinary user, who owns the tree already.
  static void hand_over(const std::filesystem::path& root) {
    if (::geteuid() != 0) return;
    (void)::lchown(root.c_str(), kUser, kGroup);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
      (void)::lchown(entry.path().c_str(), kUser, kGroup);
  }

 private:
  bool dropped_ = false;
};

}  // namespace norva::testing
