// Removing a flight's mosaic output: only the output folder goes; photos stay whatever the layout.
#include "handler/file/puzzle_output.h"

#include "handler/file/test_folder.h"

namespace norva::handler::file {
namespace {

namespace fs = std::filesystem;

class PuzzleOutputTest : public ScratchFolder {
 protected:
  FlightInfo flight(const std::string& id, const std::string& relative) const {
    FlightInfo f;
    f.id = id;
    f.path = (root_ / relative).string();
    put(relative + "/X/X_0001.JPG", "photo");
    return f;
  }
  bool photo_of(const std::string& relative) const { return fs::exists(root_ / relative / "X" / "X_0001.JPG"); }
};

TEST_F(PuzzleOutputTest, OnlyTheOutputFolderGoes) {
  // A flight whose name gives no output folder: nothing is removed, its photos stay.
  const auto plain = flight("plain", "data/flight1");
  // A flight with a finished mosaic beside it.
  const auto done = flight("done", "data/0506_F007");
  put("data/preview/0506_F007/dom/16/16_1_2.png", "tile");
  put("data/preview/other.txt", "another flight's output stays");
  const std::vector<FlightInfo> flights{plain, done};

  ASSERT_TRUE(remove_puzzle_output("plain", flights).ok());
  EXPECT_TRUE(photo_of("data/flight1"));
  ASSERT_TRUE(remove_puzzle_output("done", flights).ok());
  EXPECT_FALSE(fs::exists(root_ / "data" / "preview" / "0506_F007"));
  EXPECT_TRUE(fs::exists(root_ / "data" / "preview" / "other.txt"));
  EXPECT_TRUE(photo_of("data/0506_F007"));
  // Again, with the output gone: nothing to do.
  EXPECT_TRUE(remove_puzzle_output("done", flights).ok());
  EXPECT_FALSE(remove_puzzle_output("unknown", flights).ok());
}

TEST_F(PuzzleOutputTest, OutputFoldersThatReachPhotosAreRefused) {
  struct Case {
    const char* what;
    std::string flight;       // the flight folder, below the scratch folder
    std::string layout;       // what is made before the removal
  };
  // The output folder of "<parent>/0506_F007" is "<parent>/preview/0506_F007".
  const Case cases[] = {
      {"the preview folder links back to the flight's parent", "a/0506_F007", "link a/preview -> a"},
      {"the output folder links to the flight", "b/0506_F007", "link b/preview/0506_F007 -> b/0506_F007"},
      {"the output folder holds another flight", "c/0506_F007", "flight c/preview/0506_F007/inner_F1"},
      {"the output folder lies in another flight", "d/0506_F007", "flight d/outer_F2; dir d/outer_F2/0506_F007; link d/preview -> d/outer_F2"},
  };
  for (const auto& c : cases) {
    std::vector<FlightInfo> flights{flight("f", c.flight)};
    std::string layout = c.layout;
    std::string step;
    std::stringstream steps(layout);
    while (std::getline(steps, step, ';')) {
      if (step.front() == ' ') step.erase(0, 1);
      if (step.rfind("link ", 0) == 0) {
        const auto arrow = step.find(" -> ");
        const fs::path at = root_ / step.substr(5, arrow - 5);
        fs::create_directories(at.parent_path());
        fs::create_directory_symlink(root_ / step.substr(arrow + 4), at);
      } else if (step.rfind("dir ", 0) == 0) {
        fs::create_directories(root_ / step.substr(4));
      } else {
        flights.push_back(flight("other", step.substr(7)));
      }
    }
    const auto removed = remove_puzzle_output("f", flights);
    EXPECT_FALSE(removed.ok()) << c.what;
    for (const auto& f : flights) EXPECT_TRUE(fs::exists(fs::path(f.path) / "X" / "X_0001.JPG")) << c.what << " " << f.path;
  }
}

TEST_F(PuzzleOutputTest, DriveLetterFlightFoldersAreNoPathsHere) {
  FlightInfo f;
  f.id = "w";
  f.path = R"(D:\F\0506_F007)";
  EXPECT_FALSE(remove_puzzle_output("w", {f}).ok());
}

}  // namespace
}  // namespace norva::handler::file
