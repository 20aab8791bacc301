/*
 * Checks how routes are read, settled and written, with most inputs built as JSON text from small
 * helpers. A table runs each text down both roads, the parsed value and the raw text, with one
 * expected result per road. The next tests look at which kind of planning parameters is chosen, by
 * the keys present and by the route's missionType. The last ones compare indented output with
 * golden files, read it back, and show that a posing configuration returns as surface.
 */
#include "config/wayline/wayline_mission.h"

#include <gtest/gtest.h>

#include "config/codec/road_cases_test.h"

namespace norva {
namespace {

using codec::Json;
using codec::testing::both;
using codec::testing::check_roads;
using codec::testing::kReads;

// Builds a route with just its required keys. Whatever is passed as extra lands right after the
// missionType number, so it must bring its own leading comma.
std::string mission(const std::string& extra, int mission_type = 2) {
  return R"({"id":7,"path":"/r","name":"Route","createTime":1700000000000,"missionType":)" +
         std::to_string(mission_type) + extra + "}";
}

// Holds just the seven keys a surface record requires; its optional members are left out.
const std::string kSurface =
    R"({"margin":10,"speed":8.5,"headingOverlapRate":80,"lateralOverlapRate":70,"angle":0,"height":100,)"
    R"("groundResolution":2.5})";
// Without headingOverlapRate and lateralOverlapRate this cannot be taken for a surface record,
// which is tried first.
const std::string kSurround =
    R"({"angle":0,"radius":50,"surface":false,"margin":5,"speed":6,"surroundOverlapRate":75,"surroundSampling":24,)"
    R"("pitch":-45,"height":60,"groundResolution":1.5,"circleSpacing":20})";
// Without angle and height the surface attempt refuses this, and without radius the surround
// attempt does too. Some cases below add the two missing surface keys on purpose.
const std::string kVertical =
    R"({"margin":15,"verticalMaxHeight":80,"verticalMinHeight":5,"speed":4,"headingOverlapRate":80,)"
    R"("lateralOverlapRate":70,"direction":1,"pitch":0,"groundResolution":1,"flightMode":1,"startAngle":30})";

std::string with_config(const std::string& config, int mission_type = 2) {
  return mission(R"(,"waylineConfig":)" + config, mission_type);
}

TEST(WayLineMission, ReadingRoads) {
  // The array is left open: cases close it at once for 18 values or append one or two nulls for 19
  // and 20. The eighteenth value is missionType, so the nineteenth stands for waylineConfig.
  const std::string eighteen = R"([7,"/r",null,null,"n",1,null,null,null,null,null,null,null,null,null,null,null,2)";
  // A case made with both expects the same result on each road; otherwise the first expectation is
  // for the parsed value and the second for the text. They part on repeated keys, which parsing
  // removes beforehand, and on surplus array elements. With all keys null the roads stop at
  // different members, createTime in key order and id in written order, but both are u64 and give
  // the same message.
  check_roads<WayLineMission>({
      both("required keys only", mission(""), kReads),
      {"all 19 keys null", R"({"id":null,"path":null,"isActive":null,"undershot":null,"name":null,"createTime":null,)"
                           R"("cameraModel":null,"cameraInfo":null,"aircraft":null,"polygon":null,"flightLine":null,)"
                           R"("wayPoints":null,"circleCenters":null,"ringStartPoints":null,"kmlPath":null,)"
                           R"("modelPath":null,"modelType":null,"missionType":null,"waylineConfig":null})",
       "invalid type: null, expected u64", "invalid type: null, expected u64"},
      both("missionType null", mission("").replace(mission("").find("\"missionType\":2"), 15, R"("missionType":null)"),
           "invalid type: null, expected u8"),
      both("missionType 6", mission("", 6), "invalid value: 6, expected one of: 0, 1, 2, 3, 4, 5"),
      both("missionType 300", mission("", 300), "invalid value: integer `300`, expected u8"),
      both("missionType missing", R"({"id":7,"path":"/r","name":"n","createTime":1})", "missing field `missionType`"),
      both("id and name missing", R"({"path":"/r","createTime":1,"missionType":0})", "missing field `id`"),
      both("modelType 4", mission(R"(,"modelType":4)"), "invalid value: 4, expected one of: 0, 1, 2, 3"),
      both("modelType null", mission(R"(,"modelType":null)"), kReads),
      both("id 1.0", R"({"id":1.0})", "invalid type: floating point `1.0`, expected u64"),
      both("id -1", R"({"id":-1})", "invalid value: integer `-1`, expected u64"),
      both("aircraft 2^32", mission(R"(,"aircraft":4294967296)"), "invalid value: integer `4294967296`, expected u32"),
      both("polygon with null", mission(R"(,"polygon":[1,null])"), "invalid type: null, expected f64"),
      both("case of a key", R"({"ID":7,"path":"/r","name":"n","createTime":1,"missionType":0})", "missing field `id`"),
      both("unknown keys", mission(R"(,"extra":{"a":[1,{"b":null}]},"Name":5)"), kReads),
      {"name twice", mission(R"(,"name":"Again")"), kReads, "duplicate field `name`"},
      both("eighteen elements", eighteen + "]", "invalid length 18, expected struct WayLineMission with 19 elements"),
      both("nineteen elements", eighteen + ",null]", kReads),
      {"twenty elements", eighteen + ",null,null]", "invalid length 20, expected fewer elements in array",
       "trailing characters"},
      both("a number", "5", "invalid type: integer `5`, expected struct WayLineMission"),
      both("ring as an array", mission(R"(,"circleCenters":[[[1,2],[[3,4],[5,6]]]])"), kReads),
      {"ring of three elements", mission(R"(,"circleCenters":[[[1,2],[],7]])"),
       "invalid length 3, expected fewer elements in array", "trailing characters"},
      both("ring without circle", mission(R"(,"circleCenters":[{"center":[1,2]}])"), "missing field `circle`"),
      both("ring neither object nor array", mission(R"(,"circleCenters":[1])"),
           "invalid type: integer `1`, expected struct CircleLine"),
      both("camera configuration neither object nor array", mission(R"(,"cameraInfo":3)"),
           "invalid type: integer `3`, expected struct CameraConfig"),
      both("config fitting no kind", with_config(R"({"margin":1})"),
           "data did not match any variant of untagged enum WayLineConfig"),
      both("config {}", with_config("{}"), "data did not match any variant of untagged enum WayLineConfig"),
      both("config null", with_config("null"), kReads),
      both("surfaceSampling 2.5", with_config(kSurface.substr(0, kSurface.size() - 1) + R"(,"surfaceSampling":2.5})"),
           "data did not match any variant of untagged enum WayLineConfig"),
      both("surround without surroundSampling",
           with_config(R"({"angle":0,"radius":5,"surface":true,"margin":1,"speed":1,"surroundOverlapRate":1,)"
                       R"("pitch":0,"height":1,"groundResolution":1,"circleSpacing":1})"),
           "data did not match any variant of untagged enum WayLineConfig"),
      both("vertical direction 2",
           with_config(kVertical.substr(0, kVertical.find("\"direction\":1")) + R"("direction":2)" +
                       kVertical.substr(kVertical.find("\"direction\":1") + 13)),
           "data did not match any variant of untagged enum WayLineConfig"),
      {"config key twice", with_config(kSurface.substr(0, kSurface.size() - 1) + R"(,"speed":3})"), kReads,
       "data did not match any variant of untagged enum WayLineConfig"},
  });
}

// Requires that both roads read the route and find a configuration in it, then returns the kind
// that the text road settled on.
WayLineConfig::Kind kind_of(const std::string& json) {
  for (const bool text_road : {false, true}) {
    const auto read = text_road ? codec::read_text<WayLineMission>(json) : codec::read_value<WayLineMission>(Json::parse(json));
    if (!read.ok() || !read->waylineConfig) ADD_FAILURE() << json << (read.ok() ? "" : read.error());
  }
  return codec::read_text<WayLineMission>(json)->waylineConfig->kind();
}

TEST(WayLineConfig, UntaggedChoice) {
  using K = WayLineConfig::Kind;
  // Dropping the closing brace lets another key be appended. radius means nothing to a surface
  // record and is skipped, so it does not pull the choice towards surround.
  const std::string surface_with_radius = kSurface.substr(0, kSurface.size() - 1) + R"(,"radius":9})";
  // With angle and height added, this object satisfies the surface and the vertical record alike,
  // so only the route's missionType can decide between them.
  const std::string vertical_with_angle = kVertical.substr(0, kVertical.size() - 1) + R"(,"angle":5,"height":40})";
  // Thirteen values fit the surface record by position: 10 is margin, 8.5 is speed and 100 is
  // height. Surround needs 15 values and vertical 16.
  const std::string surface_array = R"([null,10,8.5,null,null,80,70,0,100,null,2.5,null,null])";
  struct Case {
    const char* what;
    std::string json;
    K kind;
  };
  // The same ambiguous object appears with missionType 4 and 2 and gives vertical and surface.
  // Surface keys on a facade route show the fallback: vertical is tried first, misses
  // verticalMaxHeight and gives way. A posing route names no preference, so surface wins as the
  // first kind with these fields.
  const Case cases[] = {
      {"surface carrying radius", with_config(surface_with_radius), K::surface},
      {"complete surround", with_config(kSurround), K::surround},
      {"complete vertical", with_config(kVertical), K::vertical},
      {"posing route reads back as surface", with_config(kSurface, 1), K::surface},
      {"surface array form", with_config(surface_array), K::surface},
      {"facade with angle and height, facade route", with_config(vertical_with_angle, 4), K::vertical},
      {"facade with angle and height, other route", with_config(vertical_with_angle, 2), K::surface},
      {"surround keys on a surround route", with_config(kSurround, 3), K::surround},
      {"surface keys on a facade route", with_config(kSurface, 4), K::surface},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    EXPECT_EQ(kind_of(test.json), test.kind);
  }
  // Fourteen values are one too many for surface and posing, one too few for surround and two too
  // few for vertical.
  EXPECT_FALSE(codec::read_value<WayLineMission>(Json::parse(with_config(surface_array.substr(0, surface_array.size() - 1) + ",1]"))).ok())
      << "a 14th element fits no kind";
}

TEST(WayLineConfig, FacadeRouteKeepsItsKeys) {
  const std::string vertical_with_angle = kVertical.substr(0, kVertical.size() - 1) + R"(,"angle":5,"height":40})";
  const auto read = codec::read_text<WayLineMission>(with_config(vertical_with_angle, 4));
  ASSERT_TRUE(read.ok()) << read.error();
  // std::get throws when another kind is held, so this line already checks the choice. The values
  // below belong to keys that a surface record would have dropped, with flightMode 1 read as
  // FanShaped.
  const auto& config = std::get<VerticalLineConfig>(read->waylineConfig->config);
  EXPECT_EQ(config.verticalMaxHeight, 80);
  EXPECT_EQ(config.flightMode, PlanningMode::FanShaped);
  EXPECT_EQ(config.startAngle, 30);
}

TEST(WayLineMission, ArgumentRoadKeepsTheLastOfRepeatedKeys) {
  // The parser keeps the later of two equal keys before the codec sees the object. On the text
  // road the same input is refused as a duplicate field.
  const auto read = codec::read_value<WayLineMission>(Json::parse(mission(R"(,"name":"Later")")));
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->name, "Later");
}

// Fills nearly every kind of member: the largest 64-bit id, escaped quotes and non-ASCII text in
// the name, nested lists, an empty list, and optionals that are null.
WayLineMission golden_route(const std::string& config, int mission_type) {
  const std::string json =
      R"({"id":18446744073709551615,"path":"/routes/a","isActive":true,"undershot":false,"name":"东区 \"A\"",)"
      R"("createTime":1700000000123,"cameraModel":"NORVAT587PRO","cameraInfo":null,"aircraft":4,)"
      R"("polygon":[113.9,22.5,0],"flightLine":[[113.9,22.5,100],[113.91,22.5,100]],"wayPoints":[],)"
      R"("circleCenters":[{"center":[1,2],"circle":[[3,4.5]]}],"ringStartPoints":null,"kmlPath":"/k.kml",)"
      R"("modelPath":null,"modelType":0,"missionType":)" +
      std::to_string(mission_type) + R"(,"waylineConfig":)" + config + "}";
  auto read = codec::read_value<WayLineMission>(Json::parse(json));
  EXPECT_TRUE(read.ok()) << read.error();
  // The ASSERT macros return without a value and cannot be used in a function that returns one, so
  // a failed read is recorded above and an empty route is returned.
  if (!read.ok()) return {};
  CameraConfig camera;
  camera.label = "T587 Pro";
  camera.pixel_size = 3.76;
  camera.cx = 0.5;
  // Set after reading, so the other camera members keep their defaults and appear in the golden
  // text with those values.
  read->cameraInfo = camera;
  return *read;
}

TEST(WayLineMission, GoldenFilesOfEachConfiguration) {
  struct Case {
    const char* file;
    std::string config;
    int mission_type;
  };
  // Each configuration is paired with the missionType that suits it, so settling keeps its kind.
  // The text null leaves the optional configuration empty and covers a route without one.
  const Case cases[] = {{"testdata/route_surface.json", kSurface, 2},
                        {"testdata/route_surround.json", kSurround, 3},
                        {"testdata/route_vertical.json", kVertical, 4},
                        {"testdata/route_none.json", "null", 0}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.file);
    const WayLineMission route = golden_route(test.config, test.mission_type);
    const std::string indented = codec::to_indented(route);
    EXPECT_EQ(indented, codec::testing::golden_text(test.file, indented));
    const auto back = codec::read_text<WayLineMission>(indented);
    ASSERT_TRUE(back.ok()) << back.error();
    // Equality compares the held records but not the kept source, and settling has released the
    // source on both sides anyway.
    EXPECT_EQ(*back, route);
    EXPECT_EQ(codec::to_compact(*back), codec::to_compact(route));
  }
}

TEST(WayLineMission, PosingConfigurationWritesLikeSurface) {
  PosingLineConfig posing;
  posing.values.margin = 3;
  posing.values.headingOverlapRate = 80;
  // Built directly with no source, as for a configuration that was never read; writing needs only
  // the record.
  WayLineConfig held{posing, nullptr};
  const std::string written = codec::to_compact(held);
  // The first 51 characters reach into the fourth key. They show the surface fields at the top
  // level, with no wrapper named values and no mark of the kind.
  EXPECT_EQ(written.substr(0, 51), R"({"focalLength":null,"margin":3.0,"speed":0.0,"corre)");
  const auto back = codec::read_text<WayLineConfig>(written);
  ASSERT_TRUE(back.ok()) << back.error();
  // The output says nothing about posing, and a configuration read on its own has no route to
  // settle it, so the first fitting kind is taken. The values survive; the kind does not.
  EXPECT_EQ(back->kind(), WayLineConfig::Kind::surface);
  EXPECT_EQ(std::get<SurfaceLineConfig>(back->config), posing.values);
}

}  // namespace
}  // namespace norva
