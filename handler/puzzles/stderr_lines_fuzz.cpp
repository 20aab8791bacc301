// Fuzzes the standard error splitter: the input cut into pieces at the positions its first bytes
// name gives the same lines as the whole input at once, and no line holds a line feed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "handler/puzzles/stderr_lines.h"

namespace {

std::vector<std::string> lines_of(const std::vector<std::string_view>& pieces) {
  std::vector<std::string> lines;
  norva::handler::puzzles::StderrLines splitter([&](std::string_view line) {
    if (line.find('\n') != std::string_view::npos) __builtin_trap();
    lines.emplace_back(line);
  });
  for (const auto piece : pieces) splitter.feed(piece);
  splitter.finish();
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t step = 1 + data[0] % 16;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string_view> pieces;
  for (std::size_t at = 0; at < text.size(); at += step) pieces.push_back(text.substr(at, step));
  if (lines_of(pieces) != lines_of({text})) __builtin_trap();
  return 0;
}
