/*
 * Fixes the JSON text of POS rows, local POS rows and drone table rows. POS and drone rows are
 * only written here, while local POS rows are also read, under other key names than they are
 * written with. Reading goes two ways, straight from text or from a parsed value; both must fail
 * with the same words, and the text way adds the position.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "config/codec/codec.h"
#include "config/image_position/drone_table.h"
#include "config/image_position/local_pos_record.h"
#include "config/image_position/pos_record.h"

namespace norva {
namespace {

// A missing key, an extra key or a changed order breaks the comparison, as the whole text is
// compared. `unreadable` is not set, so its key does not appear at all, unlike the other absent
// fields, which are written as null.
TEST(PosRecordJson, WritesAll37KeysInDeclaredOrder) {
  PosRecord row;
  row.id = "7";
  row.camera = CameraNumber::kRight;
  row.group = "00031";
  EXPECT_EQ(codec::to_compact(row),
            R"({"id":"7","camera":2,"group":"00031","lat":null,"lon":null,"abs_alt":null,"rlt_alt":null,)"
            R"("x_pitch":null,"x_roll":null,"x_yaw":null,"yaw":null,"pitch":null,"roll":null,"p_lat":null,)"
            R"("p_lon":null,"p_abs_alt":null,"p_rlt_alt":null,"p_pitch":null,"p_roll":null,"p_roll_cc":null,)"
            R"("p_yaw":null,"std_lat":null,"std_lon":null,"std_hgt":null,"q":null,"date":null,"time":null,)"
            R"("cam_model":null,"aircraft_type":null,"debug":null,"file_name":null,"path":null,"directory":null,)"
            R"("photogroup_name":null,"includes":null,"filter":null,"temperature":null})");
  row.x_pitch = "12.50";
  // JSON has no infinity, so the value is written as null, just like an absent one.
  row.lat = std::numeric_limits<double>::infinity();
  // A whole double keeps its ".0" in the output, while the integer `q` below is written as plain
  // 50.
  row.lon = 120.0;
  row.q = 50;
  row.includes = false;
  const std::string text = codec::to_compact(row);
  EXPECT_NE(text.find(R"("lat":null,"lon":120.0,)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("x_pitch":"12.50")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("q":50,)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("includes":false,)"), std::string::npos) << text;
}

// The text is 268 characters long. The test below expects column 268 for the missing `Name`, which
// is the closing brace: only there is it certain that the key will not come.
constexpr const char* kLocalWritten =
    R"({"camera":null,"group":null,"lat":null,"lon":null,"abs_alt":null,"rlt_alt":null,"yaw":null,"pitch":null,)"
    R"("roll":null,"q":null,"date":null,"time":null,"cam_model":null,"file_name":"X.JPG","path":null,)"
    R"("directory":null,"photogroup_name":null,"includes":null,"filter":null})";

TEST(LocalPosRecordJson, ReadsPascalCaseWritesSnakeCase) {
  const auto only_name = codec::read_text<LocalPosRecord>(R"({"Name":"X.JPG"})");
  ASSERT_TRUE(only_name.ok()) << only_name.error();
  EXPECT_EQ(codec::to_compact(*only_name), kLocalWritten);
  // The written form does not read back.
  EXPECT_EQ(codec::read_text<LocalPosRecord>(kLocalWritten).error(), "missing field `Name` at line 1 column 268");
  // A parsed value no longer knows its place in the text, so the failure has no position.
  EXPECT_EQ(codec::read_value<LocalPosRecord>(codec::Json::parse(kLocalWritten)).error(), "missing field `Name`");

  // StdHorizon and StdHeight hold an object and an array here to show that their values are
  // skipped whatever their type. They do not appear in the written form either.
  const auto full = codec::read_value<LocalPosRecord>(codec::Json::parse(
      R"({"Name":"X.JPG","Camera":3,"Yaw":"12.50","Q":50,"StdHorizon":{"a":[1]},"StdHeight":[null],"Includes":true})"));
  ASSERT_TRUE(full.ok()) << full.error();
  EXPECT_EQ(full->camera, CameraNumber::kDown);
  EXPECT_EQ(full->yaw, "12.50");
  const std::string written = codec::to_compact(*full);
  EXPECT_NE(written.find(R"("camera":3,)"), std::string::npos);
  EXPECT_NE(written.find(R"("yaw":"12.50",)"), std::string::npos);
  // `q` is a double in this record, so the 50 that was read is written as 50.0.
  EXPECT_NE(written.find(R"("q":50.0,)"), std::string::npos);
}

TEST(LocalPosRecordJson, FailureTexts) {
  struct Case {
    const char* json;
    const char* value_road;  // text road: the same text with its position
  };
  // Camera is checked in two steps: 300 and -1 do not fit into 8 bits and fail as integers, while
  // 0 and 6 fit and fail the range 1 to 5. Neither "3" nor 2.0 is converted to a number. An array
  // is accepted in place of an object only with all 19 elements, so 18 fail even though the name
  // is among them.
  const Case cases[] = {
      {R"({"name":"X"})", "missing field `Name`"},
      {R"({"Name":"X","Camera":0})", "invalid value: 0, expected one of: 1, 2, 3, 4, 5"},
      {R"({"Name":"X","Camera":6})", "invalid value: 6, expected one of: 1, 2, 3, 4, 5"},
      {R"({"Name":"X","Camera":300})", "invalid value: integer `300`, expected u8"},
      {R"({"Name":"X","Camera":-1})", "invalid value: integer `-1`, expected u8"},
      {R"({"Name":"X","Camera":2.0})", "invalid type: floating point `2.0`, expected u8"},
      {R"({"Name":"X","Camera":"3"})", "invalid type: string \"3\", expected u8"},
      {R"({"Name":"X","Yaw":5})", "invalid type: integer `5`, expected a string"},
      {R"({"Name":null})", "invalid type: null, expected a string"},
      {R"([])", "invalid length 0, expected struct LocalPosRecord with 19 elements"},
      {R"([null,null,null,null,null,null,null,null,null,null,null,null,null,"X",null,null,null,null])",
       "invalid length 18, expected struct LocalPosRecord with 19 elements"},
      {R"("X")", "invalid type: string \"X\", expected struct LocalPosRecord"},
  };
  for (const Case& c : cases) {
    const auto by_value = codec::read_value<LocalPosRecord>(codec::Json::parse(c.json));
    ASSERT_FALSE(by_value.ok()) << c.json;
    EXPECT_EQ(by_value.error(), c.value_road) << c.json;
    const auto by_text = codec::read_text<LocalPosRecord>(c.json);
    ASSERT_FALSE(by_text.ok()) << c.json;
    // Only the start is compared, since the column differs from case to case.
    EXPECT_TRUE(by_text.error().starts_with(std::string(c.value_road) + " at line 1 column ")) << by_text.error();
  }
  // Null means absent for an optional field; for the required `Name` it is a failure, as the table
  // above shows.
  EXPECT_TRUE(codec::read_value<LocalPosRecord>(codec::Json::parse(R"({"Name":"X","Camera":null})"))->camera == std::nullopt);
  // In array form the position decides the field, in the order of the written keys: element 1 is
  // the camera, element 14 the file name and element 19 the filter.
  const auto nineteen = codec::read_text<LocalPosRecord>(
      R"([1,null,null,null,null,null,null,null,null,null,null,null,null,"X.JPG",null,null,null,null,true])");
  ASSERT_TRUE(nineteen.ok()) << nineteen.error();
  EXPECT_EQ(nineteen->file_name, "X.JPG");
  EXPECT_EQ(nineteen->filter, true);
  const auto twice = codec::read_text<LocalPosRecord>("{\"Camera\":null,\n\"Name\":\"X\",\"Camera\":1}");
  EXPECT_TRUE(twice.error().starts_with("duplicate field `Camera` at line 2 column")) << twice.error();
}

// The model is written as its enumerator name, which has no spaces, unlike the free text in
// `name`. Chinese characters are written as they are, not as escapes.
TEST(DroneTableJson, WritesNameModelDroneAircraft) {
  const DroneTable row{"NORVA N612 PRO", CameraModel::NORVAN612PRO, "M300", "经纬M300"};
  EXPECT_EQ(codec::to_compact(std::vector<DroneTable>{row}),
            R"([{"name":"NORVA N612 PRO","model":"NORVAN612PRO","drone":"M300","aircraft":"经纬M300"}])");
  // A row without a model keeps the key and writes null.
  EXPECT_EQ(codec::to_compact(DroneTable{"x", std::nullopt, "d", "a"}),
            R"({"name":"x","model":null,"drone":"d","aircraft":"a"})");
}

}  // namespace
}  // namespace norva
