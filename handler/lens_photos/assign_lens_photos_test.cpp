/*
 * Runs a table of rows, disks and start indexes through assign_lens_photos and compares each
 * returned row with an expected one. Small builders fill only the fields a case needs, and the
 * fields left unset show whether a row was changed. The cases cover the counting of photos, the
 * split of paths into folder and file name, and paths that do not split.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "handler/lens_photos/assign_lens_photos.h"

namespace norva::handler::lens_photos {
namespace {

PosRecord row_of(std::uint8_t camera, const std::string& id) {
  PosRecord row;
  row.id = id;
  row.camera = static_cast<CameraNumber>(camera);
  return row;
}

// A disk without a photo list (nullopt) is handled like one whose photos have run out.
Drives disk_of(std::uint32_t camera, std::optional<std::vector<std::string>> photos) {
  Drives disk;
  disk.camera = camera;
  disk.flight_files = std::move(photos);
  return disk;
}

// An unset optional means the field must still be unset, which is how a row with an unsplittable
// path is told apart from one marked "none".
struct Expected {
  std::string id;
  std::optional<std::string> group, directory, file_name, path;
  std::optional<bool> includes, filter;
};

// The row expected when no photo is left for it: the lens letter is still filled in.
Expected none(const std::string& id, const std::string& letter) {
  return {id, letter, "none", "none", "none", false, true};
}

TEST(AssignLensPhotos, RowsOfTheLensTakePhotosFromTheStartIndex) {
  const PathPattern pattern;
  const std::vector<std::string> two = {R"(E:\DCIM\Flight1\X\P1.JPG)", R"(E:\DCIM\Flight1\X\P2.JPG)"};
  // The lens 2 row sits between lens 3 rows to show that it uses up no photo: from start 0, "a"
  // takes photo 0, "b" photo 1, and "c" would need photo 2 of two. From start 1, "a" takes photo 1
  // and the others get none.
  const std::vector<PosRecord> rows = {row_of(3, "a"), row_of(2, "other"), row_of(3, "b"), row_of(3, "c")};
  struct Case {
    std::string name;
    std::vector<PosRecord> rows;
    Drives disk;
    std::uint32_t start;
    std::vector<Expected> expected;
  };
  // In "my flight" the space breaks the run of word characters between separators, so the split
  // falls back to DCIM and the rest goes into the file name. In the bare file name case "y1" still
  // uses index 0, so "y2" gets index 1.
  const std::vector<Case> cases = {
      {"start 0, two photos for three rows, lens 2 rows skipped", rows, disk_of(3, two), 0,
       {{"a", "X", R"(E:\DCIM\Flight1\X)", "P1.JPG", two[0], true, false},
        {"b", "X", R"(E:\DCIM\Flight1\X)", "P2.JPG", two[1], true, false},
        none("c", "X")}},
      {"start 1", rows, disk_of(3, two), 1,
       {{"a", "X", R"(E:\DCIM\Flight1\X)", "P2.JPG", two[1], true, false}, none("b", "X"), none("c", "X")}},
      {"no photo list", {row_of(5, "z")}, disk_of(5, std::nullopt), 0, {none("z", "Z")}},
      {"hyphen and space folders split at the last word-character folder",
       {row_of(1, "q")}, disk_of(1, std::vector<std::string>{"/media/Q-1/DCIM/my flight/P1.JPG"}), 0,
       {{"q", "Q", "/media/Q-1/DCIM", "my flight/P1.JPG", "/media/Q-1/DCIM/my flight/P1.JPG", true, false}}},
      {"Chinese folder name", {row_of(4, "h")}, disk_of(4, std::vector<std::string>{"/media/相机/航线一/P1.JPG"}), 0,
       {{"h", "H", "/media/相机/航线一", "P1.JPG", "/media/相机/航线一/P1.JPG", true, false}}},
      {"a bare file name stays as it was and still takes its photo",
       {row_of(2, "y1"), row_of(2, "y2")}, disk_of(2, std::vector<std::string>{"P1.JPG", "/m/Y/P2.JPG"}), 0,
       {{"y1", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"y2", "Y", "/m/Y", "P2.JPG", "/m/Y/P2.JPG", true, false}}},
      {"a path that is not UTF-8 does not split, not even after its bad byte",
       {row_of(2, "y")}, disk_of(2, std::vector<std::string>{"/m/\xff/a/b/P1.JPG"}), 0,
       {{"y", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = assign_lens_photos(c.rows, c.disk, c.start, pattern);
    // A wrong row count stops the test here, before the loop indexes the expected rows by the
    // result's size.
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      const Expected& e = c.expected[i];
      EXPECT_EQ(got[i].id, e.id);
      EXPECT_EQ(got[i].photogroup_name, e.group);
      EXPECT_EQ(got[i].directory, e.directory);
      EXPECT_EQ(got[i].file_name, e.file_name);
      EXPECT_EQ(got[i].path, e.path);
      EXPECT_EQ(got[i].includes, e.includes);
      EXPECT_EQ(got[i].filter, e.filter);
    }
  }
}

}  // namespace
}  // namespace norva::handler::lens_photos
