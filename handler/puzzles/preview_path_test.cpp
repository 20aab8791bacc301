// The preview folder rule: "preview" before the leftmost word run around an underscore, looked for
// in the flight folder's own name (over the whole text of a drive-letter path).
#include "handler/puzzles/preview_path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace norva::handler::puzzles {
namespace {

TEST(PuzzlePreviewPath, DriveLetterPathsKeepTheWholeTextRule) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {R"(D:\F\20240501_F1)", R"(D:\F\preview\20240501_F1)"},
      {R"(D:\my_data\F\20240501_F1)", R"(D:\preview\my_data\F\20240501_F1)"},
      {R"(D:\F\flight1)", std::nullopt},
      {"D:/F/0506_F007", "D:/F/preview\\0506_F007"},
      {R"(\\server\share\0506_F007)", R"(\\server\share\preview\0506_F007)"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(puzzle_preview_path(path), expected) << path;
}

TEST(PuzzlePreviewPath, OtherPathsLookInTheFlightFolderName) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      // The paths the rule was made for: the run is the flight folder's own name.
      {"/F/20240501_F1", "/F/preview/20240501_F1"},
      {"/data/0506_F007/", "/data/preview/0506_F007/"},
      // Underscores above the flight folder no longer move the output folder there.
      {"/home/john_doe/flights/0506_F007", "/home/john_doe/flights/preview/0506_F007"},
      {"/media/john_doe/CAM_A/0506_F007", "/media/john_doe/CAM_A/preview/0506_F007"},
      {"/my_data/F/20240501_F1", "/my_data/F/preview/20240501_F1"},
      {"/data/_a/b_/x_y/z_w", "/data/_a/b_/x_y/preview/z_w"},
      // No run in the flight folder's own name: no output folder, wherever the path has one.
      {"/home/john_doe/flight1", std::nullopt},
      {"/F/flight1", std::nullopt},
      {"/data/__", std::nullopt},
      {"/", std::nullopt},
      {"", std::nullopt},
      {"0506_F007", "preview/0506_F007"},
      {"/data/__a", "/data/preview/__a"},
      {"/data/航线_一", "/data/preview/航线_一"},
      {"/data/a-b_c", "/data/a-preview/b_c"},
      // Unicode classes: full-width punctuation and ideographic space are no word characters,
      // combining marks, other scripts' digits and connector punctuation are.
      {"/data/a，b_c", "/data/a，preview/b_c"},
      {"/data/a\u3000b_c", "/data/a\u3000preview/b_c"},
      {"/data/e\u0301_1", "/data/preview/e\u0301_1"},
      {"/data/x\u203Fy_z", "/data/preview/x\u203Fy_z"},
      {"/data/\u0663_\u0664", "/data/preview/\u0663_\u0664"},
      // Bytes that are not UTF-8 never take part in a run.
      {"/data/\xff_a", std::nullopt},
      {"/data/\xff" "b_a", "/data/\xffpreview/b_a"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(puzzle_preview_path(path), expected) << path;
}

}  // namespace
}  // namespace norva::handler::puzzles
