/*
 * Exercises the maker rules on stores filled by hand, without any image bytes. Most tests go
 * through the fixture, which loads the attributes as texts, runs the rules in a fixed order and
 * then looks at the typed variables they left. Tests that loop over cases call a single rule on a
 * new store instead. The last two tests check the text parsers directly, with no store.
 */
#include "metaprobe/maker_rules.h"

#include "metaprobe/exif_reader.h"
#include "metaprobe/var_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

namespace metaprobe {
namespace {

// Runs the five rules over a store that holds the given EXIF Make and XMP attributes.
class MakerRulesTest : public ::testing::Test {
 protected:
  // Attributes go in as texts and are converted when a rule first reads them. Variables a test
  // sets beforehand stand for EXIF values that the rules may replace.
  void run(const std::string& make, const std::map<std::string, std::string>& attributes) {
    if (!make.empty()) store.strings().at("Make") = make;
    for (const auto& [name, value] : attributes) store.setText(name, value, true);
    reader.deriveCameraName(store);
    reader.readMakerPosition(store);
    reader.readMakerAttitude(store);
    reader.readMakerSigmas(store);
    reader.readMakerCalibration(store);
  }
  // Use this to check for absence: number() goes through at(), which would create the variable as
  // 0.
  bool has(const char* name) { return store.doubles().contains(name); }
  double number(const char* name) { return store.doubles().at(name); }
  std::string text(const char* name) { return store.strings().at(name); }

  // The streams are declared before the store and the reader, so they are destroyed after them;
  // the store's destructor may still write its report.
  std::ostringstream diagnostics;
  std::ostringstream report;
  VarStore store{report};
  EXIF reader{diagnostics};
};

TEST_F(MakerRulesTest, DjiPositionReplacesExif) {
  // Values from before the rules ran, all three of which must be overwritten.
  store.doubles().at("Latitude") = 1;
  store.doubles().at("Longitude") = 2;
  store.doubles().at("Altitude") = 3;
  // The altitude has an explicit plus sign, which the number reader accepts.
  run("DJI", {{"drone-dji:GpsLatitude", "22.5"},
              {"drone-dji:GpsLongtitude", "113.9"},
              {"drone-dji:AbsoluteAltitude", "+120.5"}});
  EXPECT_DOUBLE_EQ(number("Latitude"), 22.5);
  EXPECT_DOUBLE_EQ(number("Longitude"), 113.9);
  EXPECT_DOUBLE_EQ(number("Altitude"), 120.5);
}

// Latitude and longitude come from different name families, which works because each variable has
// its own list of sources. No Make is needed.
TEST_F(MakerRulesTest, DjiLatitudeAndGpsLongitudeOnly) {
  run("", {{"drone-dji:Latitude", "30.1"}, {"drone-dji:GpsLongitude", "-100.2"}});
  EXPECT_DOUBLE_EQ(number("Latitude"), 30.1);
  EXPECT_DOUBLE_EQ(number("Longitude"), -100.2);
  EXPECT_FALSE(has("Altitude"));
}

TEST_F(MakerRulesTest, GimbalRollIsFoldedNearHalfATurn) {
  // The limits are exclusive: 170 and -190 both lie exactly 10 from the half turn and stay, while
  // 175 and -172 lie inside and gain 180.
  const std::pair<const char*, double> cases[] = {
      {"178.3", 358.3}, {"-179.9", 0.1}, {"0", 0}, {"175", 355}, {"-172", 8}, {"170", 170},
      {"-190", -190}};
  for (const auto& [roll, expected] : cases) {
    // A new store for each case keeps variables of the previous roll out of the result.
    VarStore fresh(report);
    fresh.setText("drone-dji:GimbalPitchDegree", "-90", true);
    fresh.setText("drone-dji:GimbalRollDegree", roll, true);
    reader.readMakerAttitude(fresh);
    // -179.9 + 180 is not exactly 0.1 in binary, and the rounding error is too large for
    // EXPECT_DOUBLE_EQ.
    EXPECT_NEAR(fresh.doubles().at("CameraRoll"), expected, 1e-9) << roll;
    EXPECT_DOUBLE_EQ(fresh.doubles().at("CameraPitch"), -90) << roll;
  }
}

TEST_F(MakerRulesTest, DjiFlightAnglesShiftThePitch) {
  run("DJI", {{"drone-dji:FlightPitchDegree", "2.5"},
              {"drone-dji:FlightYawDegree", "45"},
              {"drone-dji:FlightRollDegree", "-1"},
              {"drone-dji:RelativeAltitude", "80.2"}});
  // 2.5 - 90. The roll of -1 is far from a half turn and is not folded.
  EXPECT_DOUBLE_EQ(number("CameraPitch"), -87.5);
  EXPECT_DOUBLE_EQ(number("CameraYaw"), 45);
  EXPECT_DOUBLE_EQ(number("CameraRoll"), -1);
  EXPECT_DOUBLE_EQ(number("RelativeAltitude"), 80.2);
}

TEST_F(MakerRulesTest, DjiRtkSigmas) {
  run("DJI", {{"drone-dji:RtkStdLon", "0.012"}, {"drone-dji:RtkStdHgt", "0.03"}});
  EXPECT_DOUBLE_EQ(number("LongitudeSigma"), 0.012);
  // The missing latitude deviation stays absent; the DJI branch does not fill gaps with 0 as the
  // Autel one does.
  EXPECT_FALSE(has("LatitudeSigma"));
  EXPECT_DOUBLE_EQ(number("AltitudeSigma"), 0.03);
}

// Mixes ratios and plain numbers, since parseRatio() accepts both: "1/2" gives a pitch of 0.5 - 90
// and "3/100" gives 0.03 for both horizontal sigmas.
TEST_F(MakerRulesTest, XagReadsRatios) {
  run("XAG", {{"Camera:Latitude", "23.1"},
              {"Camera:Pitch", "1/2"},
              {"Camera:Yaw", "10"},
              {"Camera:Roll", "179"},
              {"Camera:GPSXYAccuracy", "3/100"},
              {"Camera:GPSZAccuracy", "1/0"},
              {"Camera:CalibratedOpticalCenterX", "2736.5"},
              {"Camera:DewarpData", "d;1,2,3,4"}});
  EXPECT_DOUBLE_EQ(number("Latitude"), 23.1);
  EXPECT_FALSE(has("Longitude"));
  EXPECT_DOUBLE_EQ(number("CameraPitch"), -89.5);
  EXPECT_DOUBLE_EQ(number("CameraYaw"), 10);
  EXPECT_DOUBLE_EQ(number("CameraRoll"), 179);  // not folded
  EXPECT_DOUBLE_EQ(number("LatitudeSigma"), 0.03);
  EXPECT_DOUBLE_EQ(number("LongitudeSigma"), 0.03);
  // "1/0" passes through as infinity; the rule does not filter it.
  EXPECT_TRUE(std::isinf(number("AltitudeSigma")));
  EXPECT_DOUBLE_EQ(number("cx"), 2736.5);
  EXPECT_EQ(text("DewarpData"), "d;1,2,3,4");
}

TEST_F(MakerRulesTest, ParrotShiftsTheYawAndTakesItsPositionWithoutDroneAttributes) {
  run("Parrot", {{"Camera:Yaw", "10"}, {"Camera:Longitude", "2.35"}, {"Camera:Pitch", "0"}});
  // The Parrot yaw is shifted by 90, so 10 becomes 100, where the same text stays 10 for XAG.
  EXPECT_DOUBLE_EQ(number("CameraYaw"), 100);
  EXPECT_DOUBLE_EQ(number("CameraPitch"), -90);
  EXPECT_DOUBLE_EQ(number("Longitude"), 2.35);
  EXPECT_FALSE(has("CameraRoll"));
}

// Autel is recognised without a Make. The pitch is -102.3456789 and prints as -102.346 because the
// stream shows six significant digits.
TEST_F(MakerRulesTest, AutelPrintsItsLinesAndFillsMissingValuesWithZero) {
  run("", {{"rdf:about", "Autel Robotics Meta Data"},
           {"Camera:Pitch", "-12.3456789"},
           {"Camera:Yaw", "90"},
           {"Camera:GPSXYAccuracy", "0.5"}});
  EXPECT_EQ(diagnostics.str(),
            "Autel Robotics Meta Data (PYRH) : -102.346 90 0 0\n"
            "Autel Robotics Meta Data: -----  \n"
            "Autel Robotics Meta Data: -----  0.5, 0.5, 0\n");
  // Roll, height and vertical accuracy had no attribute; they exist as 0 because the diagnostic
  // lines read them with at().
  EXPECT_DOUBLE_EQ(number("CameraRoll"), 0);
  EXPECT_DOUBLE_EQ(number("RelativeAltitude"), 0);
  EXPECT_DOUBLE_EQ(number("AltitudeSigma"), 0);
}

TEST_F(MakerRulesTest, CalibrationTextOnlyForTheKnownMakers) {
  const std::string dewarp = "2023-01-01;3713.29,3713.29,7.02,-8.72";
  struct Case {
    const char* make;
    const char* about;
    bool taken;
  };
  // Covers the exact match of Make, where a trailing space or lower case fails, and the rdf:about
  // text that admits a Make which fails by itself.
  const Case cases[] = {{"DJI", "", true},       {"Hasselblad", "", true}, {"Quillden", "", true},
                        {"DJI ", "", false},     {"dji", "", false},       {"dji", "DJI Meta Data", true},
                        {"Other", "x", false}};
  for (const Case& c : cases) {
    VarStore fresh(report);
    fresh.strings().at("Make") = c.make;
    if (*c.about) fresh.setText("rdf:about", c.about, true);
    fresh.setText("drone-dji:DewarpData", dewarp, true);
    reader.readMakerCalibration(fresh);
    // contains() does not create the variable, so a refused text shows up as absent.
    EXPECT_EQ(fresh.strings().contains("DewarpData"), c.taken) << c.make << "/" << c.about;
  }
}

TEST_F(MakerRulesTest, CameraNameFromModelFocalLengthAndSize) {
  store.strings().at("Model") = "cam a";
  store.doubles().at("FocalLength") = 8.8;
  store.ints().at("ImageWidth") = 5472;
  store.ints().at("ImageHeight") = 3648;
  // Adds no attributes; the name comes only from the variables set above.
  run("", {});
  EXPECT_EQ(text("CameraName"), "CAM_A_8.8_5472X3648");
  EXPECT_EQ(text("CameraModel"), "cam a");
  EXPECT_DOUBLE_EQ(number("focalLength"), 8.8);

  VarStore empty(report);
  reader.deriveCameraName(empty);
  EXPECT_EQ(empty.strings().at("CameraName"), "MODEL_0.0_0X0");
  // The fallback stored while the name was built is what the later read of Model returns.
  EXPECT_EQ(empty.strings().at("CameraModel"), "Model");
}

TEST(ParseDewarpDataTest, PiecesAfterTheFirstSemicolon) {
  struct Case {
    const char* text;
    std::vector<double> numbers;
  };
  // Range errors are skipped both ways, 1e999 as overflow and 1e-999 as underflow, while "
  // 4.5e1px" counts as 45 because reading stops at the first character that does not fit.
  const Case cases[] = {
      {"no semicolon 1,2", {}},
      {"2022;1,abc,3", {1, 3}},
      {"d;1,,2", {1, 2}},
      {"d;1,2,", {1, 2}},
      {"d;", {}},
      {"a;b;1", {}},
      {"x; 4.5e1px,-2,1e999,1e-999,7", {45, -2, 7}},
  };
  for (const Case& c : cases) {
    // The 9 already in the list must survive, which shows that numbers are appended and not
    // assigned.
    std::vector<double> list{9};
    parseDewarpData(list, c.text);
    std::vector<double> expected{9};
    expected.insert(expected.end(), c.numbers.begin(), c.numbers.end());
    EXPECT_EQ(list, expected) << c.text;
  }
}

TEST(ParseRatioTest, SlashOrPlainNumber) {
  EXPECT_DOUBLE_EQ(parseRatio("1/2"), 0.5);
  // Spaces around the slash do no harm: the conversion skips leading white space and stops at the
  // space after the 3.
  EXPECT_DOUBLE_EQ(parseRatio(" 3 / 100"), 0.03);
  EXPECT_DOUBLE_EQ(parseRatio("12.5"), 12.5);
  EXPECT_DOUBLE_EQ(parseRatio("1/2/4"), 1.0 / 2.0);  // split at the first slash
  EXPECT_DOUBLE_EQ(parseRatio("abc"), 0);
  // NaN is not equal to itself, so it cannot be checked with a comparison.
  EXPECT_TRUE(std::isnan(parseRatio("0/0")));
}

}  // namespace
}  // namespace metaprobe
