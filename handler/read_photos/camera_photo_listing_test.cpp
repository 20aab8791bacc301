// Photo listings of camera folders: name order whatever order the files were created in, depth
// first, the name tests, links never followed, unreadable folders, names that are not UTF-8.
#include "handler/read_photos/camera_photo_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace norva::handler::read_photos {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own under the temporary directory and removes it
// afterwards. The process id in the name keeps test programs running side by side apart, and the
// removal in the constructor clears what a run that broke off may have left.
class CameraPhotoListing : public ::testing::Test {
 protected:
  CameraPhotoListing() {
    root_ = fs::temp_directory_path() / ("norva_listing_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~CameraPhotoListing() override { fs::remove_all(root_); }

  // Creates missing parent folders, so a test names only the files; the size matters only where a
  // scan is measured.
  void file(const std::string& relative, std::size_t bytes = 1) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << std::string(bytes, 'x');
  }
  std::string at(const std::string& relative) const { return (root_ / relative).string(); }

  fs::path root_;
};

TEST_F(CameraPhotoListing, NameOrderDepthFirstWhateverTheCreationOrder) {
  // Created in descending order: a listing in creation or hash order would differ.
  for (const char* name : {"b.JPG", "a.JPG", "Q/2.JPG", "Q/1.JPG", "Q/1.DNG", "A.JPG", "c.DNG", "d.jpg", "e.dng",
                           "x.JPG.DNG", "notes.txt", "Q/sub/0.JPG"}) {
    file(name);
  }
  // Folder Q sorts between A.JPG and a.JPG, so its photos stand there, with Q/sub after the
  // digits. d.jpg and e.dng are in neither list because the name tests are case-sensitive, and
  // x.JPG.DNG is only in the first.
  const PhotoLists lists = list_camera_photos(root_.string());
  EXPECT_EQ(lists.photos, (std::vector<std::string>{at("A.JPG"), at("Q/1.JPG"), at("Q/2.JPG"), at("Q/sub/0.JPG"),
                                                    at("a.JPG"), at("b.JPG"), at("x.JPG.DNG")}));
  EXPECT_EQ(lists.raw_photos, (std::vector<std::string>{at("Q/1.DNG"), at("c.DNG")}));
}

TEST_F(CameraPhotoListing, LinksAreNeitherFollowedNorListed) {
  file("real/1.JPG");
  fs::create_directory_symlink(root_ / "real", root_ / "folder_link");
  fs::create_symlink(root_ / "real" / "1.JPG", root_ / "file_link.JPG");
  // This link leads back to the root: a walk that followed it would come round to the same folders
  // again and list 1.JPG more than once.
  fs::create_directory_symlink(root_, root_ / "real" / "cycle");
  EXPECT_EQ(list_camera_photos(root_.string()).photos, std::vector<std::string>{at("real/1.JPG")});
}

TEST_F(CameraPhotoListing, AMissingFolderGivesNothingAndTheScanReportsIt) {
  EXPECT_EQ(list_camera_photos(at("missing")), PhotoLists{});
  // The plain listing gives the same empty result for a missing folder as for an empty one; only
  // the scan's failure tells them apart.
  const FolderScan scan = scan_camera_folder(at("missing"));
  ASSERT_TRUE(scan.failure);
  EXPECT_EQ(*scan.failure, "No such file or directory (os error 2)");
}

TEST_F(CameraPhotoListing, NamesThatAreNotUtf8AreReplaced) {
  // The byte FF never occurs in UTF-8; it becomes U+FFFD, which is the three bytes EF BF BD.
  file("ph\xff" "oto.JPG");
  EXPECT_EQ(list_camera_photos(root_.string()).photos, std::vector<std::string>{at("ph\xEF\xBF\xBDoto.JPG")});
}

TEST_F(CameraPhotoListing, OneScanMeasuresCountsAndLists) {
  file("X/1.JPG", 100);
  file("X/2.JPG", 200);
  file("X/2.DNG", 1000);
  file("X/deeper/3.JPG", 7);
  file("X/readme.txt", 5);
  fs::create_symlink(root_ / "X" / "2.DNG", root_ / "X" / "link.JPG");
  const FolderScan scan = scan_camera_folder(at("X"));
  EXPECT_FALSE(scan.failure);
  // 100 + 200 + 1000 + 7 + 5 = 1312: raw photos and other files count towards the size, the link
  // does not, neither here nor among the three photos.
  EXPECT_EQ(scan.size, 1312u);
  EXPECT_EQ(scan.jpg_count, 3u);
  EXPECT_EQ(scan.lists.photos, (std::vector<std::string>{at("X/1.JPG"), at("X/2.JPG"), at("X/deeper/3.JPG")}));
  EXPECT_EQ(scan.lists.raw_photos, std::vector<std::string>{at("X/2.DNG")});
}

TEST(JoinPath, OneSeparator) {
  // The trailing separator is used as it stands, not doubled.
  EXPECT_EQ(join_path("/media/Down/", "DCIM"), "/media/Down/DCIM");
  EXPECT_EQ(join_path("/media/Down", "DCIM"), "/media/Down/DCIM");
}

}  // namespace
}  // namespace norva::handler::read_photos
