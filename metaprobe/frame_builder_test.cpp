/*
 * Tests the frame from its parts to the printed line: date conversion, the calibration list, the
 * groups of variables that must be complete, and the double encoding of the output. Variables are
 * put straight into a VarStore, so no image is read. The fixture fixes the time zone, because
 * expected timestamps depend on local time.
 */
#include "metaprobe/frame_builder.h"

#include "metaprobe/var_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>

namespace metaprobe {
namespace {

using nlohmann::json;

class FrameBuilderTest : public ::testing::Test {
 protected:
  // With a fixed zone of UTC+8 the expected seconds do not depend on the machine. tzset makes the
  // C library pick up the changed variable.
  void SetUp() override {
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::tzset();
  }
  std::ostringstream report;
  VarStore store{report};
};

TEST_F(FrameBuilderTest, LocalTimestamps) {
  struct Case {
    const char* text;
    double seconds;
  };
  // 12:30:45 local is 04:30:45 UTC. In the 'T' case the scan ends after the day, leaving midnight
  // local time, which is 45045 seconds earlier. 08:00 on the first day of 1970 is exactly 0 and
  // still valid, so only negative results become -1.
  const Case cases[] = {
      {"2023:05:01 12:30:45", 1682915445},
      {"2023-05-01 12:30:45", 1682915445},
      {"2023:05:01   12:30:45", 1682915445},
      {"2023:05:01T12:30:45", 1682870400},  // stops after the day
      {"2021", 1606665600},                 // month 0 and day 0 fall back to 2020-11-30
      {"1970:01:01 08:00:00", 0},
      {"1969:12:31 23:00:00", -1},          // before 1970
      {"0000:00:00 00:00:00", -1},
      {"2023:05:01 12:30:45 extra", 1682915445},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(localTimestamp(c.text), c.seconds) << c.text;
}

TEST_F(FrameBuilderTest, EmptyStoreGivesCalibrationTimestampAndUri) {
  // Without a date the steady clock is used, so readings before and after the call bracket the
  // expected value.
  const double before = steadySeconds();
  const json frame = buildFrame(store, "a.jpg");
  // The three keys are uri, timestamp and calibration; calibration is present even when it is
  // null.
  EXPECT_EQ(frame.size(), 3u);
  EXPECT_TRUE(frame["calibration"].is_null());
  EXPECT_EQ(frame["uri"], "a.jpg");
  EXPECT_GE(frame["timestamp"].get<double>(), before);
  EXPECT_LE(frame["timestamp"].get<double>(), steadySeconds());
}

TEST_F(FrameBuilderTest, DateTimeGivesTheTimestampUnlessTimestampIsSet) {
  store.strings().at("DateTime") = "2023:05:01 12:30:45";
  EXPECT_DOUBLE_EQ(buildFrame(store, "").at("timestamp").get<double>(), 1682915445);

  // A separate store is used because the first buildFrame call has already looked up "timestamp"
  // in the other one.
  VarStore forced(report);
  forced.strings().at("DateTime") = "2023:05:01 12:30:45";
  ::setenv("timestamp", "7", 1);
  // The environment variable is set only around this call, so that it cannot influence later
  // tests.
  const double stamp = buildFrame(forced, "").at("timestamp").get<double>();
  ::unsetenv("timestamp");
  EXPECT_NE(stamp, 1682915445);
  // The 7 must not show up as the timestamp: it only switches from the image's date to the clock.
  EXPECT_NE(stamp, 7);
}

TEST_F(FrameBuilderTest, CalibrationFromDewarpData) {
  struct Case {
    std::int32_t width;
    std::int32_t height;
    const char* dewarp;
    json expected;
  };
  // In the first case cx = 5472/2 + 7.02 = 2743.02 and cy = 3648/2 - 8.72 = 1815.28. The second
  // has odd sizes, which halve to 2000 and 1500, and a trailing 99 that is ignored. The third has
  // only three numbers, one short of a calibration.
  const Case cases[] = {
      {5472, 3648, "x;3713.29,3713.29,7.02,-8.72",
       {{"width", 5472.0}, {"height", 3648.0}, {"fx", 3713.29}, {"fy", 3713.29},
        {"cx", 2743.02}, {"cy", 1815.28}, {"k1", 0.0}, {"k2", 0.0}, {"p1", 0.0}, {"p2", 0.0},
        {"k3", 0.0}}},
      {4001, 3001, "d;100,100,0,0,0.1,0.2,0.3,0.4,0.5,99",
       {{"width", 4001.0}, {"height", 3001.0}, {"fx", 100.0}, {"fy", 100.0}, {"cx", 2000.0},
        {"cy", 1500.0}, {"k1", 0.1}, {"k2", 0.2}, {"p1", 0.3}, {"p2", 0.4}, {"k3", 0.5}}},
      {5472, 3648, "x;3713.29,3713.29,7.02", nullptr},
      {5472, 3648, "", nullptr},
  };
  for (const Case& c : cases) {
    VarStore fresh(report);
    fresh.ints().at("ImageWidth") = c.width;
    fresh.ints().at("ImageHeight") = c.height;
    fresh.strings().at("DewarpData") = c.dewarp;
    const json calibration = buildFrame(fresh, "").at("calibration");
    if (c.expected.is_null()) {
      EXPECT_TRUE(calibration.is_null()) << c.dewarp;
      continue;
    }
    for (const auto& [key, value] : c.expected.items()) {
      // A tolerance is needed because adding the half size to an offset such as 7.02 rounds.
      EXPECT_NEAR(calibration.at(key).get<double>(), value.get<double>(), 1e-9) << key;
    }
  }
}

// Altitude is left out at first, so two of three position parts give no gps entry. The full
// attitude appears, with the stored yaw deviation 3 between the fallbacks of 1.
TEST_F(FrameBuilderTest, PositionAndAttitudeNeedAllTheirParts) {
  store.doubles().at("Longitude") = 113.9;
  store.doubles().at("Latitude") = 22.5;
  store.doubles().at("RelativeAltitude") = 80;
  store.doubles().at("CameraPitch") = -90;
  store.doubles().at("CameraYaw") = 10;
  store.doubles().at("CameraRoll") = 0;
  store.doubles().at("CameraYawSigma") = 3;
  json frame = buildFrame(store, "");
  EXPECT_FALSE(frame.contains("gps"));
  EXPECT_FALSE(frame.contains("rtk_std"));
  EXPECT_EQ(frame["relative_altitude"], 80.0);
  EXPECT_EQ(frame["attitude"], (json{{"pitch", -90.0}, {"yaw", 10.0}, {"roll", 0.0}}));
  EXPECT_EQ(frame["attitude_std"], (json{{"pitch", 1.0}, {"yaw", 3.0}, {"roll", 1.0}}));

  // Zero is a real altitude: once the variable exists, both position entries must appear.
  store.doubles().at("Altitude") = 0;
  frame = buildFrame(store, "");
  EXPECT_EQ(frame["gps"], (json{{"longitude", 113.9}, {"latitude", 22.5}, {"altitude", 0.0}}));
  EXPECT_EQ(frame["rtk_std"], (json{{"longitude", 5.0}, {"latitude", 5.0}, {"altitude", 10.0}}));
}

TEST_F(FrameBuilderTest, FrameLineWrapsTheCompactTextOnce) {
  store.doubles().at("RelativeAltitude") = 4000;
  json frame = buildFrame(store, "C:\\a \"b\".jpg");
  // Replaces the clock reading, which differs on every run, so that the whole line can be
  // compared.
  frame["timestamp"] = 1.5;
  // Keys come out in alphabetical order because the default json object is sorted. The single
  // backslash in the uri becomes two in the inner text and four in the line, and 4000.0 keeps its
  // decimal because it is stored as a double.
  EXPECT_EQ(frameLine(frame),
            "{\"frame\":\"{\\\"calibration\\\":null,\\\"relative_altitude\\\":4000.0,"
            "\\\"timestamp\\\":1.5,\\\"uri\\\":\\\"C:\\\\\\\\a \\\\\\\"b\\\\\\\".jpg\\\"}\"}\n");
}

TEST_F(FrameBuilderTest, FrameLineKeepsUtf8AndReplacesInvalidBytes) {
  json frame{{"uri", "/data/\xE4\xB8\x8B\xE8\xA7\x86/a.jpg"}};
  EXPECT_EQ(frameLine(frame),
            "{\"frame\":\"{\\\"uri\\\":\\\"/data/\xE4\xB8\x8B\xE8\xA7\x86/a.jpg\\\"}\"}\n");
  frame["uri"] = "bad\xFF.jpg";
  // The stray byte 0xFF becomes U+FFFD, written as the bytes EF BF BD.
  EXPECT_EQ(frameLine(frame), "{\"frame\":\"{\\\"uri\\\":\\\"bad\xEF\xBF\xBD.jpg\\\"}\"}\n");
  frame["uri"] = "nan";
  frame["x"] = std::nan("");
  // JSON has no NaN, so the library writes null.
  EXPECT_EQ(frameLine(frame), "{\"frame\":\"{\\\"uri\\\":\\\"nan\\\",\\\"x\\\":null}\"}\n");
}

}  // namespace
}  // namespace metaprobe
