// The front end's files carried inside the program: one brotli stream per file, found by its key
// ("/index.html", "/assets/index-x.js") through a perfect hash built when the program is built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace norva::context {

struct EmbeddedFile {
  std::string_view key;
  const unsigned char* stored = nullptr;  // the brotli stream
  std::size_t stored_size = 0;
  std::size_t decoded_size = 0;
};

// Constant data: `files` in slot order, one displacement per bucket.
struct EmbeddedFileTable {
  std::span<const EmbeddedFile> files;
  std::span<const std::uint32_t> displacements;
};

// The decoded bytes of the file with exactly this key (letter case counts), in a buffer of the
// caller's; nothing for a key that is no file, or for a stream that does not decode to its size.
// Safe from any thread.
std::optional<std::string> lookup_embedded_file(const EmbeddedFileTable& table, std::string_view key);

// The entry of the key, without decoding it.
const EmbeddedFile* find_embedded_file(const EmbeddedFileTable& table, std::string_view key);

// Decodes one stored stream; nothing when it is corrupt or not exactly `decoded_size` bytes.
std::optional<std::string> decode_stored(const EmbeddedFile& file);

}  // namespace norva::context
