// Standard error lines however the bytes arrive.
#include "handler/puzzles/stderr_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norva::handler::puzzles {
namespace {

std::vector<std::string> split(const std::vector<std::string>& pieces) {
  std::vector<std::string> lines;
  StderrLines splitter([&](std::string_view line) { lines.emplace_back(line); });
  for (const auto& piece : pieces) splitter.feed(piece);
  splitter.finish();
  return lines;
}

TEST(StderrLines, LinesWhateverThePieces) {
  const std::string long_line(20000, 'p');
  struct Case {
    std::vector<std::string> pieces;
    std::vector<std::string> lines;
  } cases[] = {
      {{"a\nb\n"}, {"a", "b"}},
      {{"a\r\nb\r\n"}, {"a", "b"}},
      {{"a\r", "\nb"}, {"a", "b"}},                     // CR LF split across pieces, no final LF
      {{"a\r\r\n"}, {"a\r"}},                          // one CR removed
      {{"\n\n"}, {"", ""}},                            // empty lines are lines
      {{"x", "y", "", "z\n"}, {"xyz"}},
      {{long_line.substr(0, 8192), long_line.substr(8192) + "\nend"}, {long_line, "end"}},
      {{"last\r"}, {"last"}},
      {{""}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(split(c.pieces), c.lines) << testing::PrintToString(c.pieces);
}

}  // namespace
}  // namespace norva::handler::puzzles
