// The pieces of an import that need no camera: the progress throttle and payloads, the offset
// files of a folder, and the check of a flight's photos before it is reported finished.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/codec/codec.h"
#include "handler/copy_file/copy_failures.h"
#include "handler/copy_file/copy_job.h"
#include "handler/copy_file/not_copied_list.h"
#include "handler/copy_file/offset_files.h"
#include "handler/copy_file/photo_plan.h"
#include "handler/copy_file/progress_notice.h"
#include "handler/file/test_folder.h"

namespace norva::handler::copy_file {
namespace {

using namespace std::chrono_literals;

// A true answer restarts the wait, so the steps share one throttle and must run in this order.
// Once 501 ms was due, 1001 ms is exactly 500 ms later and still refused, 1002 ms is 501 ms later
// and due, and asking again at 1002 ms finds nothing elapsed.
TEST(ProgressThrottle, DueOnlyAfterMoreThan500WholeMilliseconds) {
  const auto start = std::chrono::steady_clock::time_point{};
  ProgressThrottle throttle(start);
  const struct {
    std::chrono::nanoseconds at;
    bool due;
  } steps[] = {
      {400ms, false}, {500ms, false}, {500'900'000ns, false}, {501ms, true},  // 500.9 ms is 500 whole ms
      {1001ms, false}, {1002ms, true}, {1002ms, false},
  };
  for (const auto& step : steps) EXPECT_EQ(throttle.due(start + step.at), step.due) << step.at.count();
}

// The copied bytes are divided by 1,048,576 and rounded down: one byte short of a MiB is sent as
// 0, the full MiB as 1, while the total goes out in bytes as given. Without a photo tally the two
// photo fields are left out of the text, not sent as null.
TEST(ProgressPayload, CopiedInWholeMiBTotalInBytes) {
  EXPECT_EQ(codec::to_compact(running_progress(1'048'575, 7, 501)),
            R"({"progress_type":0,"copied_bytes":0,"total_bytes":7,"timestamp":501,"progress_state":0,"tab":0})");
  EXPECT_EQ(running_progress(1'048'576, 0, 0).copied_bytes, 1u);
  EXPECT_EQ(codec::to_compact(closing_progress(ProgressState::Interrupted)),
            R"({"progress_type":0,"copied_bytes":null,"total_bytes":null,"timestamp":null,"progress_state":1,"tab":0})");
  // With the photos counted: copied of all, in both notices (never more copied than there are).
  EXPECT_EQ(codec::to_compact(running_progress(0, 7, 501, PhotoTally{749, 750})),
            R"({"progress_type":0,"copied_bytes":0,"total_bytes":7,"timestamp":501,"progress_state":0,"tab":0,)"
            R"("copied_photos":749,"total_photos":750})");
  // The tally claims 5 copied of 4; the payload caps the copied count at the total and sends 4 of
  // 4.
  EXPECT_EQ(codec::to_compact(closing_progress(ProgressState::Finished, PhotoTally{5, 4})),
            R"({"progress_type":0,"copied_bytes":null,"total_bytes":null,"timestamp":null,"progress_state":2,"tab":0,)"
            R"("copied_photos":4,"total_photos":4})");
}

FilterPos row(std::optional<std::string> row_id, std::string group = "1") {
  FilterPos r;
  r.row_id = std::move(row_id);
  r.group_name = std::move(group);
  r.camera = 1;
  r.photogroup_name = "q";
  r.includes = true;
  return r;
}

// Ids compare as text, not as numbers, so "10" comes before "9". The two rows with id "9" differ
// only by group, and a must stay ahead of b as handed in, which takes a stable sort.
TEST(OffsetFiles, RowsSortedByRowIdTextAbsentFirstEqualOnesKeptInOrder) {
  const auto sorted = sorted_by_row_id({row("9", "a"), row("10"), row(std::nullopt), row("9", "b")});
  std::vector<std::string> order;
  for (const auto& r : sorted) order.push_back(r.row_id.value_or("-") + r.group_name);
  EXPECT_EQ(order, (std::vector<std::string>{"-1", "101", "9a", "9b"}));
}

// A trailing slash does not count as a level of its own. The root has no parent, and a bare
// relative name has none either, so callers must handle an empty answer.
TEST(OffsetFiles, ParentFolderOfAFlightFolder) {
  EXPECT_EQ(parent_folder("/data/0501_F7"), "/data");
  EXPECT_EQ(parent_folder("/data/0501_F7/"), "/data");
  EXPECT_EQ(parent_folder("/0501_F7"), "/");
  EXPECT_EQ(parent_folder("/"), std::nullopt);
  EXPECT_EQ(parent_folder("0501_F7"), std::nullopt);
}

using OffsetFileTest = file::ScratchFolder;

// The part of the folder name after _F goes into the file names: day_F7_b gives 7_b, suffix
// included. A folder without such a part, like day1, gets no file at all.
TEST_F(OffsetFileTest, TransformedFilesNamedByTheFolderFlightNumber) {
  FilterPos r = row("1", "00001");
  r.file_name = "Q_7_00001.JPG";
  r.roll = 2.5;
  const struct {
    std::string folder;
    std::vector<std::string> files;
  } cases[] = {
      {"day_F7_b", {"TransformedPOS7_b.csv", "TransformedPOS7_b.txt", "TransformedPOS7_b_CC.txt"}},
      {"day1", {}},
  };
  for (const auto& c : cases) {
    const auto folder = root_ / c.folder;
    std::filesystem::create_directories(folder);
    (void)write_transformed_pos_files(folder.string(), {r});
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, c.files) << c.folder;
  }
  EXPECT_EQ(read(root_ / "day_F7_b/TransformedPOS7_b.csv"), read(root_ / "day_F7_b/TransformedPOS7_b.txt"));
  // The CC variant carries the roll with its sign turned: 2.5 in the row is written as -2.5.
  EXPECT_NE(read(root_ / "day_F7_b/TransformedPOS7_b_CC.txt").find(",-2.5,"), std::string::npos);
}

// The position files depend on the workbook: when its writer fails, the call fails and the flight
// folder must stay empty. The writer is passed in, so the failure needs no full disk.
TEST_F(OffsetFileTest, AFailedWorkbookWritesNoPositionFile) {
  const auto folder = root_ / "a_F1";
  std::filesystem::create_directories(folder);
  std::vector<std::string> asked;
  const BlockImportWriter failing = [&](const std::string& f, const std::vector<FilterPos>&, bool, std::uint64_t,
                                        const std::vector<OpticalProperties>&) -> Result<void> {
    asked.push_back(f);
    return make_error("disk full");
  };
  EXPECT_FALSE(write_cc_offset_file(folder.string(), {row("1")}, {}, failing).ok());
  EXPECT_EQ(asked, std::vector<std::string>{folder.string()});
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

using MissingPhotosTest = file::ScratchFolder;

// Only Q_12_00001.JPG exists on disk. Target names are rebuilt from the row: photo group q in
// upper case, 12 from the flight folder's name, then the row's group. An included row counts as
// missing when it is not flagged copied, its file is absent, an earlier row already took its
// target, or no target can be formed.
TEST_F(MissingPhotosTest, EveryIncludedRowMustBeFlaggedAndAtItsTarget) {
  const std::string folder = (root_ / "0501_F12" / "Q").string();
  put("0501_F12/Q/Q_12_00001.JPG", "photo");
  auto at = [&](std::string group, bool copy) {
    FilterPos r = row("r" + group, group);
    r.directory = folder;
    r.copy = copy;
    return r;
  };
  FilterPos excluded = at("00009", false);
  excluded.includes = false;
  FilterPos no_folder = at("00002", true);
  // A row without a folder has no target to look for and counts as missing too. In the last case
  // it follows a/b, so the count is 2 while the reported reason stays that of a/b.
  no_folder.directory.reset();
  const struct {
    std::vector<FilterPos> rows;
    std::size_t missing;
    std::string reason;
  } cases[] = {
      {{}, 0, ""},
      {{at("00001", true), excluded}, 0, ""},
      {{at("00001", false)}, 1, "照片未拷贝: " + folder + "/Q_12_00001.JPG"},
      {{at("00003", true)}, 1, "照片不存在: " + folder + "/Q_12_00003.JPG"},
      {{at("00001", true), at("00001", true)}, 1, "目标文件重复: " + folder + "/Q_12_00001.JPG"},
      {{at("a/b", true), no_folder}, 2, "照片组名不能用作文件名: a/b"},
  };
  for (const auto& c : cases) {
    const auto missing = missing_photos("0501_F12", c.rows);
    EXPECT_EQ(missing.count, c.missing) << c.reason;
    EXPECT_EQ(missing.first_reason, c.reason);
  }
}

// Judged by the text alone. The error number must match whole, so os error 280 is not taken for
// 28, and the phrase about space is enough without a number.
TEST(CopyFailures, OnlyACauseThatCanGoAwayIsPassing) {
  const struct {
    std::string text;
    bool passing;
  } cases[] = {
      {"No space left on device (os error 28)", true},
      {"Disk quota exceeded (os error 122)", true},
      {"No such device (os error 19)", true},
      {"Error: No space left on device", true},
      {"Is a directory (os error 21)", false},
      {"Permission denied (os error 13)", false},
      {"Input/output error (os error 5)", false},  // a bad sector fails the same way again
      {"Error: Not a valid JPG (looks more like a TIFF)", false},
      {"ExifTool: Error writing output file - /d/Q/Q_1.JPG", true},  // the target, not the photo
      {"ExifTool: Error opening file - /cam/DCIM/IMG_1.JPG", false},
      {"ExifTool: 0 image files updated", false},
      {"os error 280", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_passing_failure(c.text), c.passing) << c.text;
}

// By the cause: a pulled disk or a target without room passes whatever the copy's text said; a
// photo missing from a disk still attached, or one that cannot be read, lasts.
class ClassifiedFailure : public file::ScratchFolder {};

// The first two cases carry the same text and differ in whether the disk's folder exists, which
// turns a lasting failure into a passing one.
TEST_F(ClassifiedFailure, ByTheCauseNotTheText) {
  const auto root = root_;
  put("disk/DCIM/there.JPG", "photo");
  std::filesystem::create_directories(root / "target");
  const std::string disk = (root / "disk" / "DCIM").string();
  const std::string there = disk + "/there.JPG";
  const std::string target = (root / "target" / "Q_1.JPG").string();
  const struct {
    std::string name, text, source, disk;
    bool passing;
    bool full;
  } cases[] = {
      {"a photo missing from an attached disk", "ExifTool: File not found", disk + "/gone.JPG", disk, false, false},
      {"a pulled disk", "ExifTool: File not found", (root / "pulled/DCIM/a.JPG").string(),
       (root / "pulled/DCIM").string(), true, false},
      {"a photo there that cannot be read", "ExifTool: Error opening file", there, disk, false, false},
      {"no space, said by the system", "No space left on device (os error 28)", there, disk, true, true},
      {"ExifTool's summary alone, with room on the target", "ExifTool: 0 image files updated", there, disk, false, false},
  };
  for (const auto& c : cases) {
    const PhotoFailure failure = classify_failure(c.text, c.source, c.disk, target);
    EXPECT_EQ(failure.passing, c.passing) << c.name;
    // A full target is marked by a fixed prefix, and the copy's own text must still be found in
    // the reason.
    EXPECT_EQ(failure.reason.starts_with(kTargetFull), c.full) << c.name;
    EXPECT_NE(failure.reason.find(c.text), std::string::npos) << c.name;
  }
}

// Recording the same path again for a flight replaces the earlier entry, so the last cause decides
// whether it is passing. Flights do not mix, and an unknown one answers an empty list.
TEST(CopyFailures, OtherFilesOfAFlightAreKeptByFile) {
  CopyFailures failures;
  failures.record_file("f", {"/cam/DCIM/a.DNG", "gone", false});
  failures.record_file("f", {"/cam/DCIM/a.DNG", "full", true});
  failures.record_file("g", {"/cam/12.txt", "unreadable", false});
  const auto of_f = failures.files_of("f");
  ASSERT_EQ(of_f.size(), 1u);
  EXPECT_EQ(of_f[0].reason, "full");
  EXPECT_TRUE(of_f[0].passing);
  EXPECT_TRUE(failures.files_of("none").empty());
}

TEST(CopyFailures, APhotoIsKnownByItsFlightLensIdAndGroup) {
  CopyFailures failures;
  FilterPos front = row("7", "00007");
  front.flight_id = "f";
  front.camera = 1;
  FilterPos right = front;
  // Row id, group and flight are equal to those of the first row, so only the camera keeps its
  // failure from being answered for this one.
  right.camera = 2;  // the same POS Id on another lens
  failures.record(front, "unreadable", false);
  ASSERT_TRUE(failures.of(front));
  EXPECT_EQ(failures.of(front)->reason, "unreadable");
  EXPECT_FALSE(failures.of(right));
  failures.record(front, "full", true);
  EXPECT_TRUE(failures.of(front)->passing);
}

// Tabs separate the columns and a newline ends a photo's line, so both become spaces inside a
// reason; otherwise one photo could spill into another column or line.
TEST(NotCopiedList, OneSortedLineAPhotoWhateverOrderTheFailuresCameIn) {
  MissingPhoto a{row("1"), "/d/Y/Y_1.JPG", "ExifTool: Error: bad\nline", true};
  MissingPhoto b{row("2"), "/d/Q/Q_1.JPG", "复制文件\t失败", true};
  const std::string text = not_copied_list_text({a, b});
  EXPECT_EQ(text, "照片\t未拷贝原因\n/d/Q/Q_1.JPG\t复制文件 失败\n/d/Y/Y_1.JPG\tExifTool: Error: bad line\n");
  EXPECT_EQ(not_copied_list_text({b, a}), text);
}

}  // namespace
}  // namespace norva::handler::copy_file
