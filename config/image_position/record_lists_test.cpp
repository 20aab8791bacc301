/*
 * Checks the list operations on small hand-made rows. The `row` helper builds POS rows for the
 * down lens, and a second helper inside one test varies the lens. Most weight lies on completing
 * calculated rows: which read row is chosen, which fields it replaces and which rows stay
 * untouched.
 */
#include "config/image_position/record_lists.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

PosRecord row(std::string id, std::string group, std::optional<std::string> file_name = std::nullopt,
              std::optional<bool> includes = std::nullopt) {
  PosRecord r;
  r.id = std::move(id);
  r.camera = CameraNumber::kDown;
  r.group = std::move(group);
  r.file_name = std::move(file_name);
  r.includes = includes;
  // Reads `r.file_name`, since the parameter has been moved from by now. The path follows the
  // name, so a test can tell that both came from the same read row; without a name there is no
  // path.
  r.path = r.file_name ? std::optional<std::string>("/d/" + *r.file_name) : std::nullopt;
  return r;
}

TEST(CompleteCalculatedRows, TakesPhotoFieldsOfTheFirstMatchingReadRow) {
  // The file names "calc1" to "calc4" mark what the printed rows held before, so a replaced field
  // can be told from one left alone.
  std::vector<PosRecord> printed = {row("1", "G1", "calc1"), row("1", "G2", "calc2"), row("2", "G1", "calc3"),
                                    row("1", "G1", "calc4")};
  printed[0].p_lat = 30.0;
  // The third row repeats the key of the first with other values; "late" must never show up in the
  // result.
  const std::vector<PosRecord> read = {row("1", "G1", "X_1.JPG", true), row("2", "G1"), row("1", "G1", "late", false)};
  // `printed` is passed as a copy and so still holds the old rows for the comparison below.
  const auto done = complete_calculated_rows(printed, read);
  ASSERT_EQ(done.size(), 4u);
  EXPECT_EQ(done[0].file_name, "X_1.JPG");
  EXPECT_EQ(done[0].path, "/d/X_1.JPG");
  EXPECT_EQ(done[0].includes, true);
  EXPECT_EQ(done[0].p_lat, 30.0);               // calculator values stay
  EXPECT_EQ(done[1], printed[1]);               // same id, other group: unchanged
  EXPECT_EQ(done[2].file_name, std::nullopt);   // absent in the read row: absent
  EXPECT_EQ(done[2].includes, std::nullopt);
  EXPECT_EQ(done[3].file_name, "X_1.JPG");      // several printed rows may share one read row
}

// A camera may give the five photos of a shot one Id: the lens tells them apart.
TEST(CompleteCalculatedRows, TakesTheReadRowOfTheSameLens) {
  // Sets `includes` to true and overrides the lens that `row` has fixed.
  auto lens_row = [](std::string id, std::string group, CameraNumber camera, std::optional<std::string> name) {
    PosRecord r = row(std::move(id), std::move(group), std::move(name), true);
    r.camera = camera;
    return r;
  };
  // Three rows share id "1" and group "00001" and differ only in the lens. A key without the lens
  // would give all three the name "Q_1.JPG", that of the first row.
  const std::vector<PosRecord> read = {
      lens_row("1", "00001", CameraNumber::kFront, "Q_1.JPG"), lens_row("1", "00001", CameraNumber::kRight, "Y_1.JPG"),
      lens_row("1", "00001", CameraNumber::kDown, "X_1.JPG"),  lens_row("2", "00002", CameraNumber::kFront, "Q_2.JPG"),
      lens_row("30001", "00001", CameraNumber::kDown, "X_u.JPG")};
  struct Case {
    const char* what;
    std::string id;
    std::string group;
    CameraNumber camera;
    std::optional<std::string> file_name;  // after completing; "calc" is what the calculator wrote
  };
  // In each case that keeps "calc", one part of the key differs from a row that exists: the lens
  // in two of them, the group in the other.
  const std::vector<Case> cases = {
      {"first lens of a shared id", "1", "00001", CameraNumber::kFront, "Q_1.JPG"},
      {"second lens of a shared id", "1", "00001", CameraNumber::kRight, "Y_1.JPG"},
      {"third lens of a shared id", "1", "00001", CameraNumber::kDown, "X_1.JPG"},
      {"a lens the camera has no row of", "1", "00001", CameraNumber::kBack, "calc"},
      {"same id and lens, other group", "1", "00002", CameraNumber::kFront, "calc"},
      {"an id of its own", "30001", "00001", CameraNumber::kDown, "X_u.JPG"},
      {"an id of its own, other lens", "30001", "00001", CameraNumber::kLeft, "calc"},
  };
  std::vector<PosRecord> printed;
  for (const Case& c : cases) printed.push_back(lens_row(c.id, c.group, c.camera, "calc"));
  const auto done = complete_calculated_rows(printed, read);
  // Stops the test on a wrong size, because the loop below indexes both lists together.
  ASSERT_EQ(done.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(done[i].file_name, cases[i].file_name) << cases[i].what;
    // The lens is part of the key and not among the copied fields, so it stays as printed in
    // matched and unmatched rows.
    EXPECT_EQ(done[i].camera, cases[i].camera) << cases[i].what;
    // A row left at "calc" has no read row whose path it could have taken.
    if (cases[i].file_name != "calc") {
      EXPECT_EQ(done[i].path, "/d/" + *cases[i].file_name) << cases[i].what;
    }
  }
}

TEST(SplitLinesIntoFields, CutsAtEverySeparator) {
  using Fields = std::vector<std::string>;
  // The trailing comma opens a fourth, empty field.
  EXPECT_EQ(split_lines_into_fields({"a,,b,"}, SplitType::kComma), (std::vector<Fields>{{"a", "", "b", ""}}));
  EXPECT_EQ(split_lines_into_fields({"a  b"}, SplitType::kSpace), (std::vector<Fields>{{"a", "", "b"}}));
  // Only the chosen separator cuts: with tab, the space in "a b" is an ordinary character.
  EXPECT_EQ(split_lines_into_fields({"a b", "x\ty"}, SplitType::kTab), (std::vector<Fields>{{"a b"}, {"x", "y"}}));
  EXPECT_EQ(split_lines_into_fields({";a;"}, SplitType::kSemicolon), (std::vector<Fields>{{"", "a", ""}}));
  for (const SplitType type : {SplitType::kComma, SplitType::kSemicolon, SplitType::kSpace, SplitType::kTab}) {
    // The search finds nothing in an empty line, so the rest of the line, an empty string, becomes
    // its single field.
    EXPECT_EQ(split_lines_into_fields({""}, type), (std::vector<Fields>{{""}}));
  }
}

TEST(CloneDroneRows, CopiesRowsOfOneModelInOrder) {
  // The row of another model stands between the two wanted ones, so the check covers both the
  // filter and the kept order.
  const std::vector<DroneTable> table = {{"a", CameraModel::NORVAN612, "M1", "A1"},
                                         {"b", CameraModel::ZORI71, "M2", "A2"},
                                         {"c", CameraModel::NORVAN612, "M3", "A3"}};
  const auto rows = clone_drone_rows(table, CameraModel::NORVAN612);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].drone, "M1");
  EXPECT_EQ(rows[1].drone, "M3");
  // A model without rows gives an empty list.
  EXPECT_TRUE(clone_drone_rows(table, CameraModel::ZORI72).empty());
  EXPECT_EQ(table.size(), 3u);
}

TEST(CopyInChunks, SplitsIntoChunksOfN) {
  const std::vector<int> items(120, 7);
  // Chunks start at 0, 50 and 100; the last would end at 150 and is cut at 120, which leaves 20
  // elements.
  const auto chunks = copy_in_chunks(items, 50);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].size(), 50u);
  EXPECT_EQ(chunks[1].size(), 50u);
  EXPECT_EQ(chunks[2].size(), 20u);
  // With no items the loop never starts, so there is no chunk at all, not one empty chunk.
  EXPECT_TRUE(copy_in_chunks(std::vector<int>{}, 50).empty());
}

}  // namespace
}  // namespace norva
