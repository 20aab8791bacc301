/*
 * Decodes Base64 through a 256-entry table built at compile time, gathering six bits per character
 * and emitting a byte once eight are pending.
 */
#include "metaprobe/base64_decode.h"

#include <array>
#include <cstdint>

namespace metaprobe {
namespace {

constexpr std::int8_t kNotInAlphabet = -1;

constexpr std::array<std::int8_t, 256> makeDecodingTable() {
  std::array<std::int8_t, 256> table{};
  for (auto& entry : table) entry = kNotInAlphabet;
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  }
  return table;
}

constexpr std::array<std::int8_t, 256> kDecodingTable = makeDecodingTable();

}  // namespace

std::string base64Decode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size() * 3 / 4);
  std::uint32_t accumulator = 0;
  int pendingBits = 0;
  for (char c : text) {
    // Without the cast, bytes above 0x7F would index negatively where char is signed.
    const std::int8_t value = kDecodingTable[static_cast<unsigned char>(c)];
    if (value == kNotInAlphabet) break;
    // "QQ" is 16, 16: the accumulator becomes 1040 with 12 bits pending, 1040 >> 4 gives 65 ('A'),
    // and 4 bits remain.
    accumulator = ((accumulator << 6) | static_cast<std::uint32_t>(value)) & 0xFFFFFFu;
    pendingBits += 6;
    if (pendingBits >= 8) {
      pendingBits -= 8;
      decoded.push_back(static_cast<char>((accumulator >> pendingBits) & 0xFFu));
    }
  }
  return decoded;
}

}  // namespace metaprobe
