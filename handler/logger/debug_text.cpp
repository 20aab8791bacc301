/*
 * Builds readable forms of text lists and time spans for log lines.
 */
#include "handler/logger/debug_text.h"

#include <cstdint>

namespace norva::handler::logger {

std::string debug_quoted_list(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i != 0) out += ", ";
    out += debug_quoted(texts[i]);
  }
  return out + "]";
}

std::string debug_duration(std::chrono::nanoseconds span) {
  // A negative span counts as zero and comes out as "0ns".
  const std::uint64_t total = span.count() < 0 ? 0 : static_cast<std::uint64_t>(span.count());
  struct Unit {
    std::uint64_t size;
    int digits;
    const char* name;
  };
  for (const Unit unit : {Unit{1'000'000'000, 9, "s"}, Unit{1'000'000, 6, "ms"}, Unit{1'000, 3, "µs"}}) {
    if (total < unit.size) continue;
    std::string text = std::to_string(total / unit.size);
    std::string fraction = std::to_string(total % unit.size);
    // Puts back the leading zeros that to_string drops: 3'000'001 ns leaves the remainder 1, which
    // becomes "000001" and gives "3.000001ms"; unpadded it would read "3.1ms".
    fraction.insert(0, static_cast<std::size_t>(unit.digits) - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) text += "." + fraction;
    return text + unit.name;
  }
  return std::to_string(total) + "ns";
}

}  // namespace norva::handler::logger
