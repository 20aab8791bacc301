// The calculator's key/value text: only the members it reads, under its names, numbers as numbers.
#include "handler/pos_calculator/kv_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace norva::handler::pos_calculator {
namespace {

FilterPos bare(std::uint32_t camera, std::string group) {
  FilterPos row;
  row.camera = camera;
  row.group_name = std::move(group);
  return row;
}

// Each row is compared with its whole text, so the order of the pairs and the form of the numbers
// are pinned too: 80 must come out as "80.0" and 1e-7 keeps its exponent.
TEST(CalculatorKvText, KeysTheCalculatorReads) {
  FilterPos drone = bare(2, "00007");
  drone.row_id = "15";
  drone.lat = 22.5;
  drone.lon = 113.25;
  drone.abs_alt = 80;
  drone.rlt_alt = 60;
  drone.pitch = -45;
  drone.roll = 1.5;
  drone.yaw = 90;
  // This row and the given one start as copies of the drone row, so their expected texts repeat
  // its pairs and add their own at the end.
  FilterPos gimbal = drone;
  gimbal.x_pitch = 0.5;
  gimbal.x_roll = -0.25;
  gimbal.x_yaw = 1e-7;
  FilterPos given = drone;
  given.p_lat = 22.1, given.p_lon = 113.1, given.p_abs_alt = 70, given.p_rlt_alt = 50;
  // The p_roll_cc value has no pair in the expected text, unlike the seven set with it.
  given.p_pitch = -45, given.p_roll = 1.5, given.p_yaw = 90, given.p_roll_cc = -1.5;
  // Members the calculator does not read never reach it, whatever they hold.
  FilterPos noise = bare(3, "00012");
  // If this text were written, its comma would bring in a second Camera pair.
  noise.debug = "x,Camera=5";
  noise.date = "2024-05-01\"";
  noise.path = "E:\\DCIM\\a.JPG";
  noise.flight_id = "f";
  noise.std_lat = 0.01;
  noise.q = 50;
  // Present but not finite, so both are left out and the row must give the same text as the bare
  // one.
  noise.lat = std::numeric_limits<double>::quiet_NaN();
  noise.lon = std::numeric_limits<double>::infinity();

  const struct {
    const char* name;
    FilterPos row;
    std::string text;
  } cases[] = {
      {"bare", bare(3, "00012"), "Camera=3,Group=00012"},
      {"drone", drone, "Id=15,Camera=2,Group=00007,Lat=22.5,Lon=113.25,AbsAlt=80.0,RltAlt=60.0,Pitch=-45.0,Roll=1.5,Yaw=90.0"},
      {"gimbal", gimbal,
       "Id=15,Camera=2,Group=00007,Lat=22.5,Lon=113.25,AbsAlt=80.0,RltAlt=60.0,Pitch=-45.0,Roll=1.5,Yaw=90.0,"
       "X_Pitch=0.5,X_Roll=-0.25,X_Yaw=1e-7"},
      {"given", given,
       "Id=15,Camera=2,Group=00007,Lat=22.5,Lon=113.25,AbsAlt=80.0,RltAlt=60.0,Pitch=-45.0,Roll=1.5,Yaw=90.0,"
       "P_Lat=22.1,P_Lon=113.1,P_AbsAlt=70.0,P_RltAlt=50.0,P_Pitch=-45.0,P_Roll=1.5,P_Yaw=90.0"},
      {"noise", noise, "Camera=3,Group=00012"},
  };
  for (const auto& c : cases) {
    auto text = calculator_kv_text(c.row);
    // The assertion ends the test here on an error, before the text is dereferenced.
    ASSERT_TRUE(text.ok()) << c.name;
    EXPECT_EQ(*text, c.text) << c.name;
  }
}

// Covers each separator in the id and in the group; the last row has no id, so its message shows
// nothing between "Id " and the comma.
TEST(CalculatorKvText, AnIdOrGroupThatWouldSplitIsRefused) {
  const struct {
    std::optional<std::string> id;
    std::string group;
  } cases[] = {{"1,Camera=5", "1"}, {"a=b", "1"}, {"1", "7,Lat=0"}, {std::nullopt, "="}};
  for (const auto& c : cases) {
    FilterPos row = bare(1, c.group);
    row.row_id = c.id;
    auto text = calculator_kv_text(row);
    ASSERT_FALSE(text.ok()) << c.group;
    EXPECT_EQ(text.error(), "Id或Group含有“,”或“=”: Id " + c.id.value_or("") + ", Group " + c.group);
  }
}

}  // namespace
}  // namespace norva::handler::pos_calculator
