// Folder mode: the place of a POS file's flight on each kind of disk.
#include "handler/read_photos/folder_flight_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "handler/read_photos/log_capture_test.h"

namespace norva::handler::read_photos {
namespace {

namespace fs = std::filesystem;

// Builds a GPS folder and a lens disk with two flight folders, then runs every case against them.
// The POS text is 16 bytes long, which is the size the first case expects.
TEST(FlightPathForDisk, EachKindOfDisk) {
  LogCapture log;
  const fs::path root = fs::temp_directory_path() / ("norva_folder_mode_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "G");
  std::ofstream(root / "G" / "7.txt") << "Id,Camera,Group\n";
  for (const char* name : {"100/a.JPG", "100/b.JPG", "100/c.DNG", "101/d.JPG"}) {
    fs::create_directories((root / "L" / "DCIM" / name).parent_path());
    // Every file holds 2 bytes: folder 100 has three files, so 6 bytes and 2 photos, as its .DNG
    // counts only towards the size; folder 101 has 2 bytes and 1 photo.
    std::ofstream(root / "L" / "DCIM" / name) << "xy";
  }
  const std::string pos = (root / "G" / "7.txt").string();
  const std::string dcim = (root / "L" / "DCIM").string();
  Drives gps;
  gps.camera = 0;
  Drives lens;
  lens.camera = 2;
  // The drive ends in a separator while the expected DCIM path has just one, so a doubled
  // separator would fail the cases.
  lens.drive = (root / "L").string() + "/";
  lens.flight_folders = std::vector<std::string>{"100", "101"};
  Drives bare = lens;
  bare.flight_folders.reset();

  const struct {
    const char* name;
    Drives disk;
    std::string pos_path;
    std::array<std::uint32_t, 5> groups;
    std::optional<FlightPath> expected;
  } cases[] = {
      {"gps", gps, pos, {}, FlightPath{0, pos, 0, 16, pos}},
      {"gps, no file", gps, pos + ".gone", {}, std::nullopt},
      {"first folder", lens, pos, {0, 1, 0, 0, 0}, FlightPath{2, dcim, 2, 6, dcim + "/100"}},
      {"second folder", lens, pos, {9, 2, 9, 9, 9}, FlightPath{2, dcim, 1, 2, dcim + "/101"}},
      {"no flight of the lens", lens, pos, {1, 0, 1, 1, 1}, std::nullopt},
      {"past the folders", lens, pos, {0, 3, 0, 0, 0}, std::nullopt},
      {"no folder list", bare, pos, {0, 1, 0, 0, 0}, FlightPath{2, dcim, 0, 0, dcim}},
  };
  // In the second-folder case the nines lie past the disk's two folders: reading any entry but
  // that of lens 2 would give no place.
  for (const auto& c : cases) EXPECT_EQ(flight_path_for_disk(c.pos_path, c.disk, c.groups), c.expected) << c.name;
  // Two of the cases that give nothing log a line, in case order; a lens whose entry is 0 stays
  // silent.
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"ERROR 无法读取pos文件大小,pos路径:" + pos + ".gone,报错信息:No such file or directory (os error 2)",
                                      "ERROR pos文件--" + pos + "没有对应的架次数据,groups---[0, 3, 0, 0, 0]"}));
  fs::remove_all(root);
}

}  // namespace
}  // namespace norva::handler::read_photos
