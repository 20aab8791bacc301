// Pairing tables: folder-mode numbering, folder pairing from the end, single-disk pairing by
// lens letter and group, and the photo sequence of lens disks.
#include "handler/read_photos/photo_pairing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace norva::handler::read_photos {
namespace {

namespace fs = std::filesystem;

// Sets the id, lens and group and leaves every other field at its default, so a path or file name
// seen later in a result comes from the function under test.
PosRecord row(const std::string& id, std::uint32_t camera, const std::string& group = "1") {
  PosRecord r;
  r.id = id;
  r.camera = static_cast<CameraNumber>(camera);
  r.group = group;
  return r;
}

// Gives one row per number in the list, so a repeated lens yields two rows with the same id: {5,
// 5} makes two rows named "r5".
std::vector<PosRecord> rows_of_lenses(std::initializer_list<std::uint32_t> lenses) {
  std::vector<PosRecord> rows;
  for (const auto lens : lenses) rows.push_back(row("r" + std::to_string(lens), lens));
  return rows;
}

// Gives a test a folder of its own under the temp directory. The process id in the name keeps test
// processes that run side by side apart, and the folder is removed before use as well as after, in
// case an earlier run left files there.
class ScratchFolder : public ::testing::Test {
 protected:
  ScratchFolder() : root_(fs::temp_directory_path() / ("norva_pairing_" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~ScratchFolder() override { fs::remove_all(root_); }
  std::string file(const std::string& relative) {
    fs::create_directories((root_ / relative).parent_path());
    // The stream is a temporary, so the one-byte file is written and closed before the path is
    // returned.
    std::ofstream(root_ / relative) << "x";
    return (root_ / relative).string();
  }
  std::string at(const std::string& relative) const { return (root_ / relative).string(); }
  fs::path root_;
};

TEST(LensFlightGroups, FilesAreNumberedPerLens) {
  using Groups = std::array<std::uint32_t, 5>;
  // A file counts once per lens, however many rows it has: B holds two rows of lens 5, yet moves
  // that lens from 1 to 2 only. B has no row of lens 1, so C becomes flight 2 of lens 1, not
  // flight 3.
  const std::vector<std::optional<std::vector<PosRecord>>> files = {
      rows_of_lenses({1, 2, 3, 4, 5}),  // A
      std::nullopt,                     // unreadable: no number
      rows_of_lenses({2, 3, 4, 5, 5}),  // B
      std::vector<PosRecord>{},         // no rows at all
      rows_of_lenses({1}),              // C
  };
  const auto groups = lens_flight_groups(files);
  ASSERT_EQ(groups.size(), 5u);
  EXPECT_EQ(groups[0], (Groups{1, 1, 1, 1, 1}));
  // An unreadable file still has an entry, an empty one, so that result indexes match file
  // indexes. A readable file without rows gives five zeros instead.
  EXPECT_FALSE(groups[1]);
  EXPECT_EQ(groups[2], (Groups{0, 2, 2, 2, 2}));
  EXPECT_EQ(groups[3], (Groups{0, 0, 0, 0, 0}));
  EXPECT_EQ(groups[4], (Groups{2, 0, 0, 0, 0}));
}

TEST_F(ScratchFolder, FolderPairingCountsFromTheEnd) {
  // Lens 2: rows r1 r2 r3 and photos p1 p2 (a raw file beside them); lens 4 has rows but no
  // folder; lens 1 has two folders, only the first is read.
  file("Y/p2.JPG");
  file("Y/p1.JPG");
  file("Y/p1.DNG");
  file("Q1/q.JPG");
  file("Q2/other.JPG");
  PosRecord r1 = row("r1", 2), r2 = row("r2", 2), r3 = row("r3", 2);
  r1.path = "E:\\from\\the\\csv.JPG";  // read from the camera's file: not a photo of this folder
  r1.includes = true;
  // Rows of other lenses stand between those of lens 2, so the count from the end has to run
  // within one lens and not over the whole list.
  const std::vector<PosRecord> rows = {r1, row("q", 1), r2, row("h", 4), r3};
  // Lens 2 is named before lens 1, yet q is expected first in the result: the order follows the
  // lens numbers, not this list.
  const std::vector<FlightPath> paths = {{2, "d", 0, 0, at("Y")}, {1, "d", 0, 0, at("Q1")}, {1, "d", 0, 0, at("Q2")}};
  const LensFolderPairing pairing = pair_lens_folder_photos(rows, paths);

  std::vector<std::string> ids;
  for (const auto& r : pairing.rows) ids.push_back(r.id);
  // Three rows meet two photos: r3 takes p2, r2 takes p1, and r1 is left over. Row h is absent
  // because lens 4 has no flight path.
  EXPECT_EQ(ids, (std::vector<std::string>{"q", "r3", "r2", "r1"}));
  const PosRecord& got_r3 = pairing.rows[1];
  EXPECT_EQ(got_r3.path, at("Y/p2.JPG"));
  EXPECT_EQ(got_r3.file_name, "p2.JPG");
  EXPECT_EQ(got_r3.directory, at("Y"));
  EXPECT_EQ(got_r3.photogroup_name, "Y");
  EXPECT_EQ(got_r3.includes, true);
  EXPECT_EQ(got_r3.filter, false);
  EXPECT_EQ(pairing.rows[2].path, at("Y/p1.JPG"));
  const PosRecord& got_r1 = pairing.rows[3];
  // r1 came in with a path and includes true, so this checks that the old values are cleared and
  // not just left unset.
  EXPECT_EQ(got_r1.includes, false);
  EXPECT_EQ(got_r1.filter, false);
  EXPECT_EQ(got_r1.path, std::nullopt);
  EXPECT_EQ(got_r1.photogroup_name, std::nullopt);
  EXPECT_EQ(pairing.rows[0].path, at("Q1/q.JPG"));
  EXPECT_EQ(pairing.raw_photos, std::vector<std::string>{at("Y/p1.DNG")});
}

TEST(AttachPhotoPaths, LensLetterAndGroupKey) {
  // The last entry ends in a slash and has no file name, so it can match no row.
  const std::vector<std::string> photos = {"/d/F/Q_00012_0001.JPG", "/d/F/X/X_00012_0001.JPG",
                                           "/d/F/X/X_00012_0002.JPG", "/d/F/X/X_100012_0009.JPG",
                                           "/d/F/Y/Y_00013.JPG", "/d/F/"};
  // The key is searched as plain text inside the name: "0012_" is found in "X_00012_0001.JPG". The
  // key "00012_" also occurs in "X_100012_0009.JPG", but that photo stands later in the list, so
  // the first match wins.
  const struct {
    std::uint32_t camera;
    std::string group;
    std::optional<std::string> path;
  } cases[] = {
      {3, "00012", "/d/F/X/X_00012_0001.JPG"},  // the first of two; the Q photo holds no "X"
      {1, "00012", "/d/F/Q_00012_0001.JPG"},
      {3, "0012", "/d/F/X/X_00012_0001.JPG"},   // contained, as the rule says
      {3, "100012", "/d/F/X/X_100012_0009.JPG"},
      {2, "00013", std::nullopt},               // "00013_" is in no name
      {5, "00012", std::nullopt},
      {3, "", "/d/F/X/X_00012_0001.JPG"},       // the key "_" alone
  };
  std::vector<PosRecord> rows;
  // Rows are added in case order, so out[i] answers cases[i].
  for (const auto& c : cases) rows.push_back(row("i", c.camera, c.group));
  const auto out = attach_photo_paths(rows, photos);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(out[i].path, cases[i].path) << i;
    EXPECT_EQ(out[i].includes, cases[i].path.has_value()) << i;
    EXPECT_EQ(out[i].file_name, cases[i].path ? cases[i].path->substr(cases[i].path->rfind('/') + 1) : "None") << i;
    // The group name is the lens letter whether or not a photo was found.
    EXPECT_EQ(out[i].photogroup_name, std::string(lens_letter(static_cast<CameraNumber>(cases[i].camera))));
  }
}

// The rule as written: the first photo, in list order, whose file name holds the letter and the key.
std::optional<std::string> first_match(const PosRecord& r, const std::vector<std::string>& photos) {
  const std::string key = r.group + "_";
  for (const auto& photo : photos) {
    if (photo.empty() || photo.back() == '/') continue;
    // Without a slash rfind returns npos, and npos + 1 wraps to 0, so the whole path is taken as
    // the name.
    const std::string name = photo.substr(photo.rfind('/') + 1);
    if (name.find(lens_letter(r.camera)) != std::string::npos && name.find(key) != std::string::npos) return photo;
  }
  return std::nullopt;
}

// Compares the function with the plain scan above on random input. The small alphabet makes lens
// letters, digits and "_" meet often, so that many rows have several candidates and the choice of
// the first one is put to the test.
TEST(AttachPhotoPaths, TheIndexFindsWhatAScanFinds) {
  std::mt19937 random(7);
  const char alphabet[] = "QYXHZ0123_a";
  auto text = [&](int length) {
    std::string s;
    // sizeof counts the closing null character as well, so 1 is taken off: 12 - 1 leaves indexes 0
    // to 10.
    for (int i = 0; i < length; ++i) s += alphabet[random() % (sizeof alphabet - 1)];
    return s;
  };
  std::vector<std::string> photos;
  // Folder names are drawn from the same alphabet, so a lens letter or key in the folder part must
  // not count as a match. A drawn length of 0 gives the bare name ".JPG".
  for (int i = 0; i < 300; ++i) photos.push_back("/m/" + text(1 + random() % 4) + "/" + text(random() % 9) + ".JPG");
  std::vector<PosRecord> rows;
  // Groups have 0 to 3 characters, so the empty group and groups that contain "_" themselves are
  // covered too.
  for (int i = 0; i < 300; ++i) rows.push_back(row("i", 1 + random() % 5, text(random() % 4)));
  const auto out = attach_photo_paths(rows, photos);
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(out[i].path, first_match(rows[i], photos)) << rows[i].group;
}

TEST_F(ScratchFolder, FlightFilesAreTheDescendingPhotoSequenceOfEachFolder) {
  file("E/DCIM/100/a.JPG");
  file("E/DCIM/100/b.jpg");
  file("E/DCIM/100/c.DNG");
  file("E/DCIM/100/d.Raw");
  // A name that is nothing but a dot and letters has no extension, so this file is expected to be
  // absent from the result.
  file("E/DCIM/100/.jpg");
  file("E/DCIM/100/sub/e.JPG");
  file("E/DCIM/099/z.png");
  Drives lens;
  lens.camera = 1;
  // The drive ends in a slash here, while the expected paths hold a single one before DCIM.
  lens.drive = at("E") + "/";
  // "missing" is never created: it adds no files and must not keep "099" from being read.
  lens.flight_folders = std::vector<std::string>{"100", "missing", "099"};
  Drives gps;
  gps.camera = 0;
  gps.drive = at("G");
  const auto disks = collect_flight_files({gps, lens}, {"jpg", "png", "jpeg", "raw"});
  EXPECT_FALSE(disks[0].flight_files);
  // Descending order holds inside one folder only. Folder 100 still comes before 099 because the
  // given folder order is kept.
  EXPECT_EQ(disks[1].flight_files, (std::vector<std::string>{at("E/DCIM/100/d.Raw"), at("E/DCIM/100/b.jpg"),
                                                            at("E/DCIM/100/a.JPG"), at("E/DCIM/099/z.png")}));
}

}  // namespace
}  // namespace norva::handler::read_photos
