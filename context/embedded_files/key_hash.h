// The hash of an embedded file's key, shared by the build step that lays out the table and by the
// lookup that reads it: the two must agree bit for bit.
#pragma once

#include <cstdint>
#include <string_view>

namespace norva::context {

// FNV-1a over the key's bytes, started from the seed and finished by a 64-bit mixer.
constexpr std::uint64_t key_hash(std::string_view key, std::uint64_t seed) {
  std::uint64_t h = 0xcbf29ce484222325ULL ^ (seed * 0x9e3779b97f4a7c15ULL);
  for (const char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

// The bucket of a key: its displacement picks the key's slot.
constexpr std::size_t key_bucket(std::string_view key, std::size_t buckets) {
  return static_cast<std::size_t>(key_hash(key, 0) % buckets);
}

constexpr std::size_t key_slot(std::string_view key, std::uint32_t displacement, std::size_t slots) {
  return static_cast<std::size_t>(key_hash(key, displacement) % slots);
}

}  // namespace norva::context
