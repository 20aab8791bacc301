// The preview folder rule: "preview/" before the leftmost word-run match around an underscore.
#include "handler/puzzles/preview_path.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace norva::handler::puzzles {
namespace {

TEST(PuzzlePreviewPath, BeforeTheLeftmostMatch) {
  const std::pair<std::string, std::string> cases[] = {
      {"/F/20240501_F1", "/F/preview/20240501_F1"},
      {"/my_data/F/20240501_F1", "/preview/my_data/F/20240501_F1"},
      {"/F/flight1", "/F/flight1"},
      {"/home/u/data/flight_001", "/home/u/data/preview/flight_001"},
      {"/data/_a/b_/x_y/z_w", "/data/_a/b_/preview/x_y/z_w"},
      {"/data/__a", "/data/preview/__a"},
      {"/data/航线_一", "/data/preview/航线_一"},
      {"/data/a-b_c", "/data/a-preview/b_c"},
      {"/data/plain", "/data/plain"},
      {"", ""},
      // Unicode classes: full-width punctuation and ideographic space are no word characters,
      // combining marks, other scripts' digits and connector punctuation are.
      {"/data/a，b_c", "/data/a，preview/b_c"},
      {"/data/a\u3000b_c", "/data/a\u3000preview/b_c"},
      {"/data/e\u0301_1", "/data/preview/e\u0301_1"},
      {"/data/x\u203Fy_z", "/data/preview/x\u203Fy_z"},
      {"/data/\u0663_\u0664", "/data/preview/\u0663_\u0664"},
      // Bytes that are not UTF-8 never take part in a match.
      {"/data/\xff_a", "/data/\xff_a"},
      {"/data/\xff" "b_a", "/data/\xffpreview/b_a"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(puzzle_preview_path(path), expected) << path;
}

}  // namespace
}  // namespace norva::handler::puzzles
