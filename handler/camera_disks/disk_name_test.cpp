#include "handler/camera_disks/disk_name.h"

#include <gtest/gtest.h>

namespace norva::handler::camera_disks {
namespace {

TEST(CheckDiskName, Table) {
  struct Case {
    std::string name;
    std::optional<std::string> label;
  } cases[] = {
      {"GPS", "GPS"},
      {"gps", std::nullopt},  // only the exact letter case
      {"1前视", "前视"},      // a leading digit is dropped
      {"3下视 (v2:)", "下视"},
      {"Right (E:)", "Right"},
      {"GPS (sdb1:)", "GPS"},
      {"GPS(sdb1:)", "GPS"},  // the removal's short name
      {"Down", "Down"},
      {"down", std::nullopt},
      {"CamNR836x (F:)", "CamNR836x"},
      {"NT913", "NT913"},
      {"NORVA-01", "NORVA-01"},  // does not fit the pattern, holds NORVA: whole
      {"NORVA", std::nullopt},   // fits the pattern, not a listed label
      {"NORVA01 (v3:)", std::nullopt},
      {"Removable Disk (sdb1:)", std::nullopt},
      {"12前视", std::nullopt},  // "2前视" after the dropped digit
      {"", std::nullopt},
      {"GPS\n", "GPS"},          // trailing white space
      {"GPS\nDown", std::nullopt},
      {"\xFFGPS", std::nullopt},
      {"NORVA\xFF", "NORVA\xFF"},
      {"左视  (sdc1:)", "左视"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(check_disk_name(c.name), c.label);
  }
}

TEST(ViewIndex, Table) {
  struct Case {
    std::string label;
    std::uint32_t index;
  } cases[] = {{"GPS", 0},   {"Front", 1}, {"前视", 1},  {"1前视", 1}, {"Right", 2}, {"2右视", 2},
               {"Down", 3},  {"下视", 3},  {"Back", 4},  {"后视", 4},  {"Left", 5},  {"5左视", 5},
               {"gps", 3},   {"NR836", 3}, {"NORVA-01", 3}, {"", 3}};
  for (const auto& c : cases) EXPECT_EQ(view_index(c.label), c.index) << c.label;
}

TEST(LabelTests, ArrivalRemovalAndDownView) {
  struct Case {
    std::string label;
    bool intake;
    bool camera_volume;
    bool down_scan;      // the intake's scan: NORVA in any letter case
    bool down_hand_over; // the hand-over: NORVA as written
  } cases[] = {
      {"GPS", true, true, false, false},   {"gps", false, true, false, false},
      {"下视", true, true, true, true},    {"GPS下视", true, true, true, true},
      {"Down", true, true, true, true},    {"DOWN", false, true, true, true},
      {"norva1", false, true, true, false}, {"NORVA-01", true, true, true, true},
      {"nr836", true, true, true, true},   {"Front", false, false, false, false},
      {"Back", false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(is_intake_label(c.label), c.intake);
    EXPECT_EQ(is_camera_volume_name(c.label), c.camera_volume);
    EXPECT_EQ(is_down_view_label(c.label, true), c.down_scan);
    EXPECT_EQ(is_down_view_label(c.label, false), c.down_hand_over);
  }
}

}  // namespace
}  // namespace norva::handler::camera_disks
