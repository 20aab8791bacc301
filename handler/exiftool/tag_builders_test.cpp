/*
 * Compares the argument texts with written-out expectations, using a fixed clock so that no result
 * depends on the time of the run. The helpers lens, camera_info and base_row supply a working
 * starting set; a test changes the fields it is about and calls a builder or build_tag_block.
 * Tests that format the clock's time use the fixture, which sets the time zone, while the two
 * TagText tests need neither. The last ones parse a whole packet back with TinyXML-2 and check
 * which inputs are refused.
 */
#include "handler/exiftool/tag_builders.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "handler/exiftool/argument_text.h"

namespace norva::handler::exiftool {
namespace {

// 2024-05-06 12:53:20 UTC and 5 ns; the tests run under TZ=UTC.
const Clock kClock = [] { return Instant{1715000000, 5}; };

// The distortion values differ in size or sign, so two swapped ones show up in the expected text.
// The odd image sizes make the integer halving visible: 6001 becomes 3000, not 3000.5.
OpticalProperties lens(const char* name, double focal) {
  OpticalProperties out;
  out.id = 3;
  out.name = name;
  out.image_dimensions = {6001, 4001};
  out.camera_model_type = "Perspective";
  out.camera_model_band = "Visible";
  out.sensor_size = 35.9;
  out.focal_length = focal;
  out.distortion = {0.01, -0.02, 0.003, 0.0004, -0.0005, true};
  out.principal_point = {3010.5, 1990.25};
  out.aspect_ratio = 1;
  out.skew = 0;
  return out;
}

// Three lenses make the choice by letter matter: camera 3 must skip "Q" to reach "x", and "Q"
// itself is found only if case is ignored. The text in focal is used only when no lens matches,
// unlike config.focal_length, which goes into CameraInfo.
Norvainfo camera_info() {
  Norvainfo info;
  info.model = "PSDK N612";
  info.sn = "SN0A17";
  info.focal = "35";
  CameraConfig config;
  config.sensor_width = 35.9;
  config.sensor_height = 24;
  config.focal_length = 35;
  config.focal_length35mm = 4.5;
  info.camera_config = config;
  info.opts = {lens("Q", 25), lens("x", 8.8), lens("y", 25)};
  return info;
}

// Camera 3 leads to the letter x. No date or position is set, so the builders fall back to the
// clock and to 0 until a test fills them in.
FilterPos base_row() {
  FilterPos row;
  row.camera = 3;
  row.group_name = "17";
  row.copy = true;
  return row;
}

// Empty pieces are kept, so a line feed after the last EXIF line would give a thirteenth line and
// fail the count of twelve.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

class TagBuildersTest : public ::testing::Test {
 protected:
  // localtime_r is not required to read TZ by itself, so tzset follows the change. In another zone
  // the clock's 12:53:20 would come out shifted.
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
};

TEST(TagText, NumbersAreShortestPlainDecimals) {
  // 1e-7 and 1e21 show that no exponent is used, and -0.0 that the sign of zero is kept.
  // 30.123456789012345 ends in 44 because that is the shortest text reading back as the same
  // double.
  const std::pair<double, const char*> cases[] = {
      {35, "35"},          {35.5, "35.5"},      {-0.0, "-0"},         {0, "0"},
      {0.1, "0.1"},        {1e-7, "0.0000001"}, {-3, "-3"},           {1e21, "1000000000000000000000"},
      {30.123456789012345, "30.123456789012344"}, {120.00000001, "120.00000001"},
      {NAN, "NaN"},        {INFINITY, "inf"},   {-INFINITY, "-inf"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(tag_number(value), text) << value;
}

TEST(TagText, XmlEscapingOfAttributeValues) {
  EXPECT_EQ(xml_escaped("a'b\"c&d<e>f 中"), "a&apos;b&quot;c&amp;d&lt;e&gt;f 中");
}

TEST_F(TagBuildersTest, ExifLinesOfAFullRow) {
  FilterPos row = base_row();
  row.lat = 22.5;
  // The latitude has both values and must come out corrected; the longitude has only the raw one,
  // so one row shows both choices.
  row.p_lat = 22.123456789;
  row.lon = 113.25;
  row.abs_alt = 120;
  row.date = "2024:05:01";
  row.time = "10:11:12";
  const auto exif = build_exif_args(row, camera_info(), kClock);
  ASSERT_TRUE(exif);
  EXPECT_EQ(*exif,
            "-EXIF:Software=NORVA Data Manager\n-EXIF:Make=Quillden\n-EXIF:Model=PSDKN612_A17X\n"
            "-EXIF:DateTimeOriginal=2024:05:01 10:11:12\n-EXIF:FocalLength=8.8\n-EXIF:FocalLengthIn35mmFormat=39\n"
            "-GPS:GPSLatitudeRef=N\n-GPS:GPSLatitude=22.123456789\n-GPS:GPSLongitudeRef=E\n-GPS:GPSLongitude=113.25\n"
            "-GPS:GPSAltitudeRef#=0\n-GPS:GPSAltitude=120");
}

// Lines 3, 4 and 7 to 12 for rows that choose corrected, raw or no values.
TEST_F(TagBuildersTest, ExifReferencesAndChosenValues) {
  struct Case {
    const char* name;
    FilterPos row;
    std::vector<std::string> lines;  // Model, DateTimeOriginal, then the six GPS lines
  };
  // Starts each case from its own copy of base_row, so a case states only its changes and cannot
  // affect the next.
  auto with = [](auto change) {
    FilterPos row = base_row();
    change(row);
    return row;
  };
  const Case cases[] = {
      {"absent values", base_row(),
       {"-EXIF:Model=PSDKN612_A17X", "-EXIF:DateTimeOriginal=2024:05:06 12:53:20", "-GPS:GPSLatitudeRef=N", "-GPS:GPSLatitude=0",
        "-GPS:GPSLongitudeRef=E", "-GPS:GPSLongitude=0", "-GPS:GPSAltitudeRef#=0", "-GPS:GPSAltitude=0"}},
      {"south west below sea level",
       with([](FilterPos& r) {
         // All three values are below zero: the references turn to S, W and 1 while the numbers
         // keep their minus signs.
         r.lat = -0.5;
         r.lon = -120.25;
         r.abs_alt = -3;
         // The dotted date must pass through unchanged, and midnight is added because there is no
         // time.
         r.date = "2024.05.01";
       }),
       {"-EXIF:Model=PSDKN612_A17X", "-EXIF:DateTimeOriginal=2024.05.01 00:00:00", "-GPS:GPSLatitudeRef=S",
        "-GPS:GPSLatitude=-0.5", "-GPS:GPSLongitudeRef=W", "-GPS:GPSLongitude=-120.25", "-GPS:GPSAltitudeRef#=1",
        "-GPS:GPSAltitude=-3"}},
      {"corrected over raw",
       with([](FilterPos& r) {
         // Raw and corrected values have opposite signs, so a reference letter taken from the raw
         // value would be caught.
         r.lat = -10;
         r.p_lat = 10;
         r.lon = 10;
         r.p_lon = -10;
         r.abs_alt = 5;
         // -0.0 is present, so it beats the raw 5. It is not below 0, so the reference stays 0
         // although the number is written "-0".
         r.p_abs_alt = -0.0;
       }),
       {"-EXIF:Model=PSDKN612_A17X", "-EXIF:DateTimeOriginal=2024:05:06 12:53:20", "-GPS:GPSLatitudeRef=N", "-GPS:GPSLatitude=10",
        "-GPS:GPSLongitudeRef=W", "-GPS:GPSLongitude=-10", "-GPS:GPSAltitudeRef#=0", "-GPS:GPSAltitude=-0"}},
      {"lens 7 takes x", with([](FilterPos& r) { r.camera = 7; }),
       {"-EXIF:Model=PSDKN612_A17X", "-EXIF:DateTimeOriginal=2024:05:06 12:53:20", "-GPS:GPSLatitudeRef=N", "-GPS:GPSLatitude=0",
        "-GPS:GPSLongitudeRef=E", "-GPS:GPSLongitude=0", "-GPS:GPSAltitudeRef#=0", "-GPS:GPSAltitude=0"}},
      {"upper-case lens name", with([](FilterPos& r) { r.camera = 1; }),
       {"-EXIF:Model=PSDKN612_A17Q", "-EXIF:DateTimeOriginal=2024:05:06 12:53:20", "-GPS:GPSLatitudeRef=N", "-GPS:GPSLatitude=0",
        "-GPS:GPSLongitudeRef=E", "-GPS:GPSLongitude=0", "-GPS:GPSAltitudeRef#=0", "-GPS:GPSAltitude=0"}},
  };
  for (const Case& c : cases) {
    const auto exif = build_exif_args(c.row, camera_info(), kClock);
    ASSERT_TRUE(exif) << c.name;
    const auto lines = lines_of(*exif);
    // Has to stop the test here: with fewer lines the indexes below would run past the end.
    ASSERT_EQ(lines.size(), 12u) << c.name;
    // Indexes count from 0. Software, Make and the two focal lengths are passed over.
    const std::vector<std::string> picked{lines[2], lines[3], lines[6], lines[7],
                                          lines[8], lines[9], lines[10], lines[11]};
    EXPECT_EQ(picked, c.lines) << c.name;
  }
}

TEST_F(TagBuildersTest, ModelTextAndFocalLength35mm) {
  struct Case {
    std::optional<std::string> sn;
    double focal, factor;
    std::string model, focal35;
  };
  // The products are 39.6, cut to 39; 70000, capped at 65535; a negative one and NaN, both 0. A
  // two-character serial number is taken whole, an absent one leaves just the underscore, and the
  // Chinese one shows that characters are counted, not bytes.
  const Case cases[] = {
      {"SN0A17", 8.8, 4.5, "-EXIF:Model=PSDKN612_A17X", "-EXIF:FocalLengthIn35mmFormat=39"},
      {"7Z", 7000, 10, "-EXIF:Model=PSDKN612_7ZX", "-EXIF:FocalLengthIn35mmFormat=65535"},
      {std::nullopt, -8.8, 4.5, "-EXIF:Model=PSDKN612_X", "-EXIF:FocalLengthIn35mmFormat=0"},
      {"相机序列号", NAN, 4.5, "-EXIF:Model=PSDKN612_序列号X", "-EXIF:FocalLengthIn35mmFormat=0"},
  };
  for (const Case& c : cases) {
    Norvainfo info = camera_info();
    info.sn = c.sn;
    // Leaves one lens, so camera 3 must use this case's focal length.
    info.opts = {lens("x", c.focal)};
    info.camera_config->focal_length35mm = c.factor;
    const auto lines = lines_of(*build_exif_args(base_row(), info, kClock));
    EXPECT_EQ(lines[2], c.model);
    EXPECT_EQ(lines[5], c.focal35);
  }
}

TEST_F(TagBuildersTest, DroneAttributesWithOnlyThePresentOptionalOnes) {
  FilterPos row = base_row();
  // Altitude and pitch are given corrected, the others raw. Of the optional attributes only q,
  // std_lat and x_yaw are set; the rest must be absent from the text, not present with an empty
  // value.
  row.p_abs_alt = 130.5;
  row.rlt_alt = 99.75;
  row.lat = 22.5;
  row.lon = 113.25;
  row.roll = 0.5;
  row.yaw = -179.5;
  row.p_pitch = -90;
  row.q = 50;
  row.std_lat = 0.02;
  row.x_yaw = 12.5;
  const auto drone = build_drone_xmp_attrs(row, camera_info(), kClock);
  ASSERT_TRUE(drone);
  EXPECT_EQ(*drone,
            "tiff:Model='PSDKN612_A17X' xmp:ModifyDate='2024-05-06 12:53:20' xmp:CreateDate='2024-05-06 12:53:20' "
            "dc:format='image/jpg' drone-dji:AbsoluteAltitude='130.5' drone-dji:RelativeAltitude='99.75' "
            "drone-dji:GpsLatitude='22.5' drone-dji:GpsLongitude='113.25' drone-dji:GimbalRollDegree='0.5' "
            "drone-dji:GimbalYawDegree='-179.5' drone-dji:GimbalPitchDegree='-90' "
            "drone-dji:DewarpData='2024-05-06;1470.99721448468,1470.99721448468,10.5,-9.75,0.01,-0.02,0.0004,-0.0005,"
            "0.003' drone-dji:DewarpFlag='0' drone-dji:RtkFlag='50' drone-dji:RtkStdLat='0.02' "
            "drone-dji:FlightYawDegree='12.5'");
  // Until now DewarpData began with the clock's day alone. With a date in the row it begins with
  // the row's date and time, dots unchanged.
  row.date = "2024.05.01";
  row.time = "10.11.12";
  EXPECT_NE(build_drone_xmp_attrs(row, camera_info(), kClock)->find("DewarpData='2024.05.01 10.11.12;1470.99"),
            std::string::npos);
}

TEST_F(TagBuildersTest, NorvaAttributesAndTheLensDataLine) {
  FilterPos row = base_row();
  // Holds all five characters that xml_escaped replaces.
  row.group_name = "g'1&<2>\"";
  row.lat = 1.25;
  row.date = "2024.05.01";
  row.q = 16;
  row.x_roll = -1;
  row.x_pitch = 2;
  // The row has a date, so DateTime uses it with midnight, yet NorvaData still ends with the
  // clock's time down to the nanosecond.
  const auto norva = build_norva_xmp_attrs(row, camera_info(), kClock);
  ASSERT_TRUE(norva);
  EXPECT_EQ(*norva,
            "norva:Toolkit='ExifTool' norva:SN='SN0A17' norva:SoftwareVersion='0' "
            "norva:NorvaData='True,3,x,6001,4001,Perspective,Visible,35.9,8.8,0.01,-0.02,0.003,,0.0004,-0.0005,true,"
            "3010.5,1990.25,1,0,2024-05-06 12:53:20.000000005' norva:PosGroup='g&apos;1&amp;&lt;2&gt;&quot;' "
            "norva:FocalLength35mm='39' norva:CameraInfo='35' norva:Lat='1.25' norva:Lon='0' norva:AbsAlt='0' "
            "norva:RltAlt='0' norva:Pitch='0' norva:Roll='0' norva:Yaw='0' norva:DateTime='2024.05.01 00:00:00' "
            "norva:RTK='16' norva:FlightRollDegree='-1' norva:FlightPitchDegree='2'");
  // Without a date DateTime falls back to the clock, with nine digits of nanoseconds.
  row.date.reset();
  EXPECT_NE(build_norva_xmp_attrs(row, camera_info(), kClock)->find("norva:DateTime='2024-05-06 12:53:20.000000005'"),
            std::string::npos);
}

TEST_F(TagBuildersTest, CameraAttributesWithAndWithoutALensDescription) {
  struct Case {
    double focal;
    bool has_lens;
    std::string focal_text;
  };
  // Two short focal lengths are padded to five characters and a longer one is left alone. The last
  // case has no matching lens, so the 8.8 is ignored and the camera's own "35" appears unpadded.
  const Case cases[] = {{35, true, "00035"}, {8.8, true, "008.8"}, {100.25, true, "100.25"}, {8.8, false, "35"}};
  for (const Case& c : cases) {
    Norvainfo info = camera_info();
    // With "q" as the only lens, camera 3 finds no description.
    info.opts = {lens(c.has_lens ? "x" : "q", c.focal)};
    FilterPos row = base_row();
    // std_lon stays unset and counts as 0, so the expected GPSXYAccuracy is (0.03 + 0) * 0.5 =
    // 0.015.
    row.std_lat = 0.03;
    row.std_hgt = 0.05;
    const auto camera = build_camera_xmp_attrs(row, info);
    ASSERT_TRUE(camera);
    const std::string distortion = c.has_lens ? "0.01,-0.02,0.0004,-0.0005,0.003" : "";
    EXPECT_EQ(*camera, "Camera:ModelType='perspective' Camera:PrincipalPoint='17.95,12' "
                       "Camera:PerspectiveFocalLength='" + c.focal_text + "' Camera:PerspectiveDistortion='" +
                           distortion + "' Camera:GPSXYAccuracy='0.015' Camera:GPSZAccuracy='0.05'");
  }
}

// Each camera lacks one thing only, which shows what each builder depends on: the drone run does
// without the configuration, the camera run without the lens, and the other two need both.
TEST_F(TagBuildersTest, WhichBuildersGiveNoResult) {
  Norvainfo no_config = camera_info();
  no_config.camera_config.reset();
  Norvainfo no_lens = camera_info();
  no_lens.opts = {lens("q", 8)};
  const FilterPos row = base_row();
  EXPECT_FALSE(build_exif_args(row, no_config, kClock));
  EXPECT_TRUE(build_drone_xmp_attrs(row, no_config, kClock));
  EXPECT_FALSE(build_norva_xmp_attrs(row, no_config, kClock));
  EXPECT_FALSE(build_camera_xmp_attrs(row, no_config));
  EXPECT_FALSE(build_exif_args(row, no_lens, kClock));
  EXPECT_FALSE(build_drone_xmp_attrs(row, no_lens, kClock));
  EXPECT_FALSE(build_norva_xmp_attrs(row, no_lens, kClock));
  EXPECT_TRUE(build_camera_xmp_attrs(row, no_lens));
}

// Whatever the texts of the row and the camera hold, the packet stays one well-formed XML line
// whose attributes read back as those texts.
TEST_F(TagBuildersTest, PacketStaysWellFormedForAnyText) {
  // Unescaped, "'/><evil a='" would end the attribute and the element and start a new one.
  const std::string nasty[] = {"plain", "it's", "say \"x\"", "a&b", "<tag/>", "'/><evil a='", "中文 组"};
  for (const std::string& text : nasty) {
    Norvainfo info = camera_info();
    info.sn = text;
    info.model = text;
    FilterPos row = base_row();
    row.group_name = text;
    // The results are dereferenced without a check; this holds because camera_info has a
    // configuration and a lens "x", whatever the text is.
    const std::string packet =
        build_xmp_argument(*build_drone_xmp_attrs(row, info, kClock), *build_norva_xmp_attrs(row, info, kClock),
                           *build_camera_xmp_attrs(row, info), kDefaultNorvaNamespace);
    ASSERT_EQ(packet.find('\n'), std::string::npos);
    ASSERT_EQ(packet.rfind("-xmp=", 0), 0u);
    tinyxml2::XMLDocument document;
    // Skips the five characters of "-xmp=", which the assertion above has just confirmed, so the
    // parser sees only XML.
    ASSERT_EQ(document.Parse(packet.c_str() + 5), tinyxml2::XML_SUCCESS) << text << "\n" << packet;
    // TinyXML-2 compares names as plain text, so the prefixes are part of the names looked up
    // here.
    const tinyxml2::XMLElement* description =
        document.RootElement()->FirstChildElement("rdf:RDF")->FirstChildElement("rdf:Description");
    ASSERT_NE(description, nullptr);
    // The parser turns entities back into characters, so equality shows that escaping neither
    // loses nor doubles anything.
    EXPECT_STREQ(description->Attribute("norva:PosGroup"), text.c_str());
    EXPECT_STREQ(description->Attribute("norva:SN"), text.c_str());
    EXPECT_STREQ(description->Attribute("xmlns:norva"), "http://ns.norva.app/xmp/1.0/");
    EXPECT_STREQ(description->Attribute("tiff:Make"), "Quillden");
    EXPECT_STREQ(description->Attribute("rdf:about"), "DJI Meta Data");
  }
}

// The block a photo's tags go out in: thirteen argument lines, or the reason there are none. A
// value holding a line break or NUL never reaches ExifTool, wherever it sits.
TEST_F(TagBuildersTest, TagBlockIsThirteenArgumentLinesOrRefused) {
  struct Case {
    const char* what;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    void (*change)(FilterPos&, Norvainfo&);
    const char* error;  // nullptr: built
  };
  // In the serial number case the EXIF model uses only the last three characters, "A17", so the
  // line feed reaches norva:SN alone and must be caught in the packet. Line breaks in the date,
  // time and model already show in the EXIF text.
  const Case cases[] = {
      {"a full row", [](FilterPos&, Norvainfo&) {}, nullptr},
      {"text values with quotes and markup", [](FilterPos& r, Norvainfo& i) { r.group_name = "<a '\"&>"; i.sn = "'/>"; },
       nullptr},
      {"no configuration row", [](FilterPos&, Norvainfo& i) { i.camera_config.reset(); }, "handle_photo_exif error"},
      {"no lens description", [](FilterPos&, Norvainfo& i) { i.opts = {lens("q", 8)}; }, "handle_photo_exif error"},
      {"line feed in the date", [](FilterPos& r, Norvainfo&) { r.date = "2024:05:01\n-o\n/tmp"; },
       "a tag value holds a line break or NUL"},
      {"carriage return in the time", [](FilterPos& r, Norvainfo&) { r.time = "10:11\r12"; },
       "a tag value holds a line break or NUL"},
      {"NUL in the time", [](FilterPos& r, Norvainfo&) { r.time = std::string("10\0", 3); },
       "a tag value holds a line break or NUL"},
      {"line feed in the serial number", [](FilterPos&, Norvainfo& i) { i.sn = "S\nA17"; },
       "a tag value holds a line break or NUL"},
      {"line feed in the model", [](FilterPos&, Norvainfo& i) { i.model = "PSDK\nN612"; },
       "a tag value holds a line break or NUL"},
  };
  for (const auto& c : cases) {
    FilterPos row = base_row();
    // Date and time are set before the case's change, so a case can replace them.
    row.date = "2024:05:01";
    row.time = "10:11:12";
    Norvainfo info = camera_info();
    c.change(row, info);
    const auto block = build_tag_block(row, info, kClock, kDefaultNorvaNamespace);
    if (c.error) {
      ASSERT_FALSE(block.ok()) << c.what;
      EXPECT_EQ(block.error(), c.error) << c.what;
      // A refused block has no lines to look at.
      continue;
    }
    ASSERT_TRUE(block.ok()) << c.what << ": " << block.error();
    const auto& lines = *block;
    ASSERT_EQ(lines.size(), 13u) << c.what;
    EXPECT_EQ(lines[0], "-EXIF:Software=NORVA Data Manager") << c.what;
    // The row has no altitude, hence 0. Being at index 11, this line directly precedes the packet.
    EXPECT_EQ(lines[11], "-GPS:GPSAltitude=0") << c.what;
    EXPECT_EQ(lines[12].rfind("-xmp=<x:xmpmeta", 0), 0u) << c.what;
    for (const auto& line : lines) EXPECT_TRUE(is_one_line(line)) << c.what;
  }
}

}  // namespace
}  // namespace norva::handler::exiftool
