// The calculator client against the real posemill (the same numbers run directly must give the
// same pose) and against a stand-in program (order, failures, reaping).
#include "handler/pos_calculator/calculator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "config/image_position/calculator_answer.h"
#include "handler/read_photos/log_capture_test.h"
#include "handler/read_photos/pos_file_readers.h"
#include "platform/process/process.h"

namespace norva::handler::pos_calculator {
namespace {

namespace fs = std::filesystem;
using read_photos::LogCapture;

constexpr CameraModel kModel = CameraModel::NORVAK880PRO;  // display name "NORVA K880 PRO"

// A scratch install: <root>/bin/posemill with config/offset.csv beside it, and a working folder.
class Install {
 public:
  // The process id keeps test processes running at the same time apart, and the counter separates
  // installs within one process. A folder left under the same name is removed first.
  Install() : root_(fs::temp_directory_path() / ("norva_calc_" + std::to_string(::getpid()) + "_" + std::to_string(n_++))) {
    fs::remove_all(root_);
    fs::create_directories(root_ / "bin" / "config");
    fs::create_directories(root_ / "work");
  }
  ~Install() { fs::remove_all(root_); }

  // Puts the program from NORVA_TEST_BIN_DIR into the scratch folder, so that it sits beside the
  // offset table written here. The table holds a single row, for "NORVA K880 PRO" on "Test Drone";
  // tests must use that pair to get a pose.
  CalculatorSetup real_posemill() {
    const char* bin = std::getenv("NORVA_TEST_BIN_DIR");
    const fs::path program = fs::path(bin ? bin : "") / "posemill";
    std::error_code error;
    fs::create_hard_link(program, root_ / "bin" / "posemill", error);
    // A hard link fails when the two folders are on different file systems, so the program is
    // copied instead.
    if (error) fs::copy_file(program, root_ / "bin" / "posemill");
    std::ofstream(root_ / "bin" / "config" / "offset.csv")
        << "Name,Type,Model,Drone,Aircraft,downToPos.x,downToPos.y,downToPos.z,frontToDown.x,frontToDown.y,"
           "frontToDown.z\n"
           "NORVA K880 PRO,5,,Test Drone,TD,0.1,0.02,0.2,0.05,0.03,-0.02\n";
    return setup();
  }
  // A stand-in calculator: a shell script given as the program.
  CalculatorSetup stand_in(const std::string& script) {
    const fs::path program = root_ / "bin" / "posemill";
    std::ofstream(program) << "#!/bin/sh\n" << script;
    // A newly written file has no execute permission, and the script could not be started without
    // it.
    fs::permissions(program, fs::perms::owner_all);
    return setup();
  }
  // The program and the working folder are separate, so files that a child creates by relative
  // name turn up under work, where the tests look for them.
  CalculatorSetup setup() const { return {root_ / "bin" / "posemill", root_ / "work"}; }
  const fs::path& root() const { return root_; }

 private:
  static inline int n_ = 0;
  fs::path root_;
};

// Builds a row whose id shows in its group and latitude: id 3 gives group "103" and latitude
// 22.5003. The other angles and heights are the same for all rows, so expected texts are easy to
// write by hand.
FilterPos drone_row(int id, std::uint32_t camera) {
  FilterPos row;
  row.row_id = std::to_string(id);
  row.camera = camera;
  row.group_name = std::to_string(100 + id);
  row.lat = 22.5 + id * 1e-4;
  row.lon = 113.25;
  row.abs_alt = 80;
  row.rlt_alt = 60;
  row.pitch = 1.5;
  row.roll = -0.5;
  row.yaw = 90;
  return row;
}

// posemill run directly with the text written out by hand, its answer put into the row.
FilterPos direct(const CalculatorSetup& setup, FilterPos row, const std::string& text) {
  auto child = platform::ChildProcess::start(
      {.program = setup.program, .args = {"-m", "kv", "NORVA K880 PRO", "Test Drone", text}, .working_dir = setup.working_dir});
  EXPECT_TRUE(child.ok());
  if (!child.ok()) return row;
  const auto output = child->read_to_end();
  EXPECT_TRUE(child->wait().exited_normally());
  apply_calculator_answer(read_photos::read_exact_pos_records(output.out), row);
  return row;
}

// With WNOHANG, waitpid gives 0 for a child still running and a process id for one that has ended
// unreaped. Only -1 with ECHILD proves that this process has no children at all.
void expect_no_child_left() {
  errno = 0;
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

// Compares three rows with direct runs: one plain, one with gimbal angles, and one whose debug
// field holds text shaped like a key/value pair. The hand-written text for the third has no trace
// of debug, so equal rows show that the field does not affect the pose.
TEST(PosToKv, GivesWhatPosemillGivesForTheSameNumbers) {
  Install install;
  const CalculatorSetup setup = install.real_posemill();
  FilterPos plain = drone_row(1, 2);
  FilterPos gimbal = drone_row(2, 3);
  gimbal.x_pitch = 2.0, gimbal.x_roll = -1.0, gimbal.x_yaw = 0.5;
  FilterPos injected = drone_row(3, 2);
  injected.debug = "x,Camera=5";
  const std::string common = "Lat=22.5001,Lon=113.25,AbsAlt=80,RltAlt=60,Pitch=1.5,Roll=-0.5,Yaw=90";
  const std::vector<FilterPos> expected = {
      direct(setup, plain, "Id=1,Camera=2,Group=101," + common),
      direct(setup, gimbal,
             "Id=2,Camera=3,Group=102,Lat=22.5002,Lon=113.25,AbsAlt=80,RltAlt=60,Pitch=1.5,Roll=-0.5,Yaw=90,"
             "X_Pitch=2,X_Roll=-1,X_Yaw=0.5"),
      direct(setup, injected, "Id=3,Camera=2,Group=103,Lat=22.5003,Lon=113.25,AbsAlt=80,RltAlt=60,Pitch=1.5,Roll=-0.5,Yaw=90"),
  };
  const auto rows = pos_to_kv(setup, kModel, "Test Drone", {plain, gimbal, injected});
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Checked before the comparison, because two rows that both lack a pose would also be equal.
    EXPECT_TRUE(rows[i].p_lat && rows[i].p_yaw && rows[i].p_roll_cc) << i;
    EXPECT_EQ(rows[i], expected[i]) << i;
  }
  // The gimbal angles reach the calculator: the pose differs from the same row without them.
  FilterPos no_gimbal = gimbal;
  // All three angles are cleared, so the row's text carries no X_ values and the pitch must differ
  // from the gimbal row's.
  no_gimbal.x_pitch = no_gimbal.x_roll = no_gimbal.x_yaw = std::nullopt;
  EXPECT_NE(pos_to_kv(setup, kModel, "Test Drone", {no_gimbal})[0].p_pitch, rows[1].p_pitch);
  // The camera row wins over the injected text: lens 2, as the direct run.
  EXPECT_EQ(rows[2].p_yaw, expected[2].p_yaw);
  EXPECT_TRUE(fs::exists(install.root() / "work" / "log.txt"));
  expect_no_child_left();
}

// The offset table knows only "Test Drone", so the real program has no offsets for this name. The
// rows must come back equal to the input.
TEST(PosToKv, AnUnknownDroneLeavesTheRowsAsTheyWere) {
  Install install;
  const CalculatorSetup setup = install.real_posemill();
  const std::vector<FilterPos> rows = {drone_row(1, 1), drone_row(2, 2)};
  EXPECT_EQ(pos_to_kv(setup, kModel, "No Such Drone", rows), rows);
  expect_no_child_left();
}

// The script's $5 is the key/value text, after -m, kv, display name and drone; sed takes the
// digits following "Id=" from it. The closing "exit 0" is needed because the test for id 16 is
// false for other ids and would otherwise become the script's exit status.
TEST(PosToKv, RowOrderAndFailuresWithAStandInCalculator) {
  Install install;
  // Answers P_Lat = the row's Id; Id 13 dies, 14 prints garbage, 15 prints nothing, 16 prints two rows.
  const CalculatorSetup setup = install.stand_in(
      "id=$(echo \"$5\" | sed -n 's/^Id=\\([0-9]*\\),.*/\\1/p')\n"
      "case $id in 13) kill -9 $$;; 14) echo 'garbage,,\"'; exit 0;; 15) exit 0;; esac\n"
      "echo P_Lat,P_Lon,P_AbsAlt,P_RltAlt,P_Roll_CC,P_Roll,P_Pitch,P_Yaw\n"
      "echo $id,,0,0,0,0,0,0\n"
      "[ $id = 16 ] && echo 99,0,0,0,0,0,0,0\n"
      "exit 0\n");
  std::vector<FilterPos> rows;
  // Cameras run through 1 to 5 and start again, so id 7 gets camera 3.
  for (int id = 0; id < 200; ++id) rows.push_back(drone_row(id, 1 + id % 5));
  // Eight at once over 200 rows, and one at a time over the first 20.
  for (const std::size_t parallel : {std::size_t{8}, std::size_t{1}}) {
    // The first 20 rows still include ids 13 to 16, so the run with one worker meets all the
    // special cases too.
    const std::size_t count = parallel == 1 ? 20 : rows.size();
    const auto out = pos_to_kv(setup, kModel, "D", std::vector<FilterPos>(rows.begin(), rows.begin() + count), parallel);
    ASSERT_EQ(out.size(), count);
    for (int id = 0; id < static_cast<int>(count); ++id) {
      // Killed, garbage and empty answers must leave the whole row untouched, not just without a
      // latitude.
      if (id == 13 || id == 14 || id == 15) {
        EXPECT_EQ(out[id], rows[id]) << id;
        continue;
      }
      // Since the script echoes the id as latitude, this fails if an answer lands in another
      // worker's row. For id 16 it also shows that the first printed row is used: the value is 16,
      // not 99.
      EXPECT_EQ(out[id].p_lat, id) << id;
      EXPECT_EQ(out[id].row_id, rows[id].row_id);
      EXPECT_EQ(out[id].p_lon, std::nullopt);  // the display name is no number: no value
    }
    expect_no_child_left();
  }
}

// The script would leave a file named started in its working folder, so the file's absence proves
// that no process ran for the empty list. The second half points at a program that does not exist
// and expects the row back unchanged.
TEST(PosToKv, NothingStartsForNoRowsAndAMissingProgramChangesNothing) {
  Install install;
  const CalculatorSetup setup = install.stand_in("touch started\n");
  EXPECT_TRUE(pos_to_kv(setup, kModel, "D", {}).empty());
  EXPECT_FALSE(fs::exists(install.root() / "work" / "started"));
  const std::vector<FilterPos> rows = {drone_row(1, 1)};
  EXPECT_EQ(pos_to_kv({install.root() / "missing", install.root() / "work"}, kModel, "D", rows), rows);
}

// A comma or equals sign in the group would add a pair to the key/value text: "1,Camera=5" would
// read as group 1 plus a second camera. The row is refused while its text is built, so the script
// never runs and the log holds exactly one line.
TEST(PosToKv, ARowThatWouldSplitIsLoggedAndKept) {
  LogCapture log;
  Install install;
  const CalculatorSetup setup = install.stand_in("touch started\n");
  FilterPos row = drone_row(1, 1);
  row.group_name = "1,Camera=5";
  EXPECT_EQ(pos_to_kv(setup, kModel, "D", {row}), std::vector<FilterPos>{row});
  EXPECT_FALSE(fs::exists(install.root() / "work" / "started"));
  EXPECT_EQ(log.lines(), std::vector<std::string>{"ERROR pos转换kv模式失败，Id或Group含有“,”或“=”: Id 1, Group 1,Camera=5"});
}

// Three printed rows meet two camera rows, of which only one is a partner. This pins down the
// matching rule: id and group must both agree before the photo fields are taken over.
TEST(CalcPosByFile, FileModeRowsTakeTheCameraRowsPhotoFields) {
  LogCapture log;
  Install install;
  const CalculatorSetup setup = install.real_posemill();
  const fs::path pos = install.root() / "POS_7.csv";
  std::ofstream(pos) << "Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,Yaw,Pitch,Roll,Q,Debug\n"
                        "1,1,1,22.5,113.9,80,60,90,1.5,-0.5,50,d\n"
                        "2,2,1,22.5,113.9,80,60,90,1.5,-0.5,50,d\n"
                        "3,3,2,22.5,113.9,80,60,90,1.5,-0.5,50,d\n";
  PosRecord camera_row;
  // Id 2 in group 1 matches the second line of the POS file, so that row takes this name and path.
  camera_row.id = "2";
  camera_row.camera = CameraNumber::kRight;
  camera_row.group = "1";
  camera_row.file_name = "Y_0001.JPG";
  camera_row.path = "/media/Right/DCIM/Y_0001.JPG";
  camera_row.photogroup_name = "Y";
  camera_row.includes = true;
  camera_row.filter = false;
  PosRecord other_group = camera_row;
  other_group.id = "3";
  // Id 3 also occurs in the POS file, but there in group 2. With group 9 here, the third row must
  // keep the name the calculator gave it.
  other_group.group = "9";
  // The map key must be the same text as the path argument; the lookup compares strings, not
  // files.
  const std::map<std::string, std::vector<PosRecord>> flights = {{pos.string(), {camera_row, other_group}}};

  auto rows = calc_pos_by_file(setup, "NORVA K880 PRO", pos.string(), "Test Drone", flights);
  ASSERT_TRUE(rows.ok()) << rows.error();
  ASSERT_EQ(rows->size(), 3u);
  EXPECT_EQ((*rows)[0].file_name, "Q_007_00001.JPG");  // the calculator's own name: no camera row
  EXPECT_EQ((*rows)[1].file_name, "Y_0001.JPG");
  EXPECT_EQ((*rows)[1].path, camera_row.path);
  EXPECT_EQ((*rows)[1].includes, true);
  EXPECT_EQ((*rows)[2].file_name, "X_007_00002.JPG");  // same id, other group: not a partner
  // The partner row keeps the computed pose as well: taking over the photo fields must not wipe
  // what the calculator printed.
  EXPECT_TRUE((*rows)[1].p_lat && (*rows)[1].p_roll_cc);

  // No camera, a model text that is no model, a path the camera flights do not hold.
  EXPECT_TRUE(calc_pos_by_file(setup, std::nullopt, pos.string(), "Test Drone", flights)->empty());
  EXPECT_TRUE(calc_pos_by_file(setup, "ZORI", pos.string(), "Test Drone", flights)->empty());
  // The added "x" makes a path that is no key in flights, so the rows have nothing to be completed
  // from.
  EXPECT_TRUE(calc_pos_by_file(setup, "NORVA K880 PRO", pos.string() + "x", "Test Drone", flights)->empty());
  const auto lines = log.lines();
  // Searches the captured lines instead of comparing the whole log, so other messages logged
  // during the test do not matter.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ERROR ZORI-相机型号不匹配，未知相机型号: ZORI"), lines.end());

  // Unlike pos_to_kv, which logs a calculator that cannot start and keeps the row, file mode
  // returns the error to its caller. The expected text holds the full program path and the
  // system's reason.
  auto failed = calc_pos_by_file({install.root() / "missing", install.root() / "work"}, "NORVA K880 PRO",
                                 pos.string(), "Test Drone", flights);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "failed to start " + (install.root() / "missing").string() + ": No such file or directory");
  // Checked last, so it covers the successful runs as well as the failed start.
  expect_no_child_left();
}

}  // namespace
}  // namespace norva::handler::pos_calculator
