/*
 * Finds the first malformed UTF-8 sequence or the first byte above 0x7F, stepping over ASCII in
 * blocks. The second search says nothing about validity; row_encoding_failure uses it to pick the
 * cells that need the full check.
 */
#include "config/csv/utf8_check.h"

#include <cstring>

#include "config/codec/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace norva::csv {

std::optional<std::size_t> first_invalid_utf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    // Eight ASCII bytes at a time: the common case of POS files.
    while (i + 8 <= n) {
      std::uint64_t word = 0;
      // memcpy allows a read from any address, aligned or not.
      std::memcpy(&word, s + i, 8);
      if (word & 0x8080808080808080ULL) break;
      i += 8;
    }
    // The text may end exactly on a block, leaving no byte to decode.
    if (i >= n) break;
    std::size_t bad_length = 0;
    const std::size_t length = codec::utf8::sequence_length(s + i, n - i, bad_length);
    if (length == 0) return i;
    i += length;
  }
  return std::nullopt;
}

std::optional<std::size_t> first_non_ascii(std::string_view text, std::size_t from) {
  const char* s = text.data();
  const std::size_t n = text.size();
  std::size_t i = from;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const int mask = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
    // Bit k of the mask stands for byte i + k, so the lowest set bit is the first such byte.
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, s + i, 8);
    // Which byte it was depends on byte order, so the loop below finds it.
    if (word & 0x8080808080808080ULL) break;
  }
  for (; i < n; ++i) {
    if (static_cast<unsigned char>(s[i]) >= 0x80) return i;
  }
  return std::nullopt;
}

}  // namespace norva::csv
