/*
 * Checks which POS rows yield deletable photos, using a scratch tree with a camera folder and a
 * home folder beside it. A link and a ".." path both lead out of the camera folder, to show that
 * the resolved location decides.
 */
#include "handler/file/camera_flight_deletion.h"

#include "handler/file/test_folder.h"

namespace norva::handler::file {
namespace {

namespace fs = std::filesystem;

class DeletablePhotosTest : public ScratchFolder {};

TEST_F(DeletablePhotosTest, OnlyIncludedRowsUnderTheCameraMounts) {
  const auto inside = put("cam/Down/X_1.JPG", "x");
  put("cam/Down/X_2.JPG", "x");
  const auto outside = put("home/precious.JPG", "p");
  fs::create_directory_symlink(root_ / "home", root_ / "cam" / "Down" / "escape");
  const auto row = [](std::optional<std::string> path, std::optional<bool> includes) {
    PosRecord r;
    r.path = std::move(path);
    r.includes = includes;
    return r;
  };
  const std::string down = (root_ / "cam" / "Down").string();
  // Only the first row qualifies. The others are excluded, not marked, without a path, outside the
  // mount directly, through the link or through "..", or the mount folder itself.
  const std::vector<PosRecord> rows{
      row(inside.string(), true),
      row((root_ / "cam" / "Down" / "X_2.JPG").string(), false),
      row((root_ / "cam" / "Down" / "X_3.JPG").string(), std::nullopt),
      row(std::nullopt, true),
      row(outside.string(), true),
      row((root_ / "cam" / "Down" / "escape" / "precious.JPG").string(), true),
      row((root_ / "cam" / "Down" / ".." / ".." / "home" / "precious.JPG").string(), true),
      row(down, true),
  };
  // The mount is given with a trailing slash, which must not change the match.
  EXPECT_EQ(deletable_photos(rows, {down + "/"}), (std::vector<std::string>{fs::canonical(inside).string()}));
  EXPECT_TRUE(deletable_photos(rows, {}).empty());
}

}  // namespace
}  // namespace norva::handler::file
