// The parts of a zip package held in memory, read with a cap on their unpacked size (internal).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace norva::xlsx::detail {

class ZipParts {
 public:
  // Nothing when the bytes are not a zip archive.
  static std::optional<ZipParts> open(std::string_view bytes);

  // The part's bytes; nothing when it is missing, cannot be inflated or unpacks beyond `cap`.
  std::optional<std::string> read(const std::string& name, std::uint64_t cap) const;

 private:
  struct Closer {
    void operator()(void* archive) const;
  };
  std::shared_ptr<void> archive_;
};

}  // namespace norva::xlsx::detail
