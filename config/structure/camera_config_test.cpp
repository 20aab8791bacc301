/*
 * Checks the camera row's JSON form by reading one complete sample, or a copy with one detail
 * replaced, and comparing values, error texts and written output. Input goes down two roads:
 * read_value takes an already parsed Json, read_text takes the raw text. They agree on good input
 * but differ in which error comes first and in what they do with repeated keys, so some cases name
 * the road they test. The later tests cover the array form, null as no record, and output for
 * non-finite numbers.
 */
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/codec/codec.h"
#include "config/structure/camera_config.h"

namespace norva {
namespace {

using codec::Json;

// A complete row in object form; the cases below edit it by text replacement.
const std::string kRow =
    R"({"label":"NORVA T587 PRO","model":"NORVAT587PRO","storageType":1,"cameraType":3,"sensorWidth":35.9,)"
    R"("sensorHeight":24,"pixelWidth":8192,"pixelHeight":5460,"pixelSize":4.39,"focalLength":35,)"
    R"("sideFocalLength":56,"lifeCycle":200000,"focalLength35mm":35,"inWayline":true,"rule":3,)"
    R"("writePos":false,"inCalculator":true,"cx":4096.5,"cy":null})";

// The same row as the writer gives it back. Members held as double gain a fraction, so 24 becomes
// 24.0 and 35 becomes 35.0, while integer members such as pixelWidth stay 8192.
const std::string kRowWritten =
    R"({"label":"NORVA T587 PRO","model":"NORVAT587PRO","storageType":1,"cameraType":3,"sensorWidth":35.9,)"
    R"("sensorHeight":24.0,"pixelWidth":8192,"pixelHeight":5460,"pixelSize":4.39,"focalLength":35.0,)"
    R"("sideFocalLength":56.0,"lifeCycle":200000,"focalLength35mm":35.0,"inWayline":true,"rule":3,)"
    R"("writePos":false,"inCalculator":true,"cx":4096.5,"cy":null})";

// Changes the first occurrence only and works on its own copy of the text. A pattern that is not
// found fails the test; otherwise the case would go on with an unedited row and check nothing.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(CameraConfig, ReadsBothRoadsAndWritesDeclaredOrder) {
  const auto by_value = codec::read_value<CameraConfig>(Json::parse(kRow));
  const auto by_text = codec::read_text<CameraConfig>(kRow);
  ASSERT_TRUE(by_value.ok()) << by_value.error();
  ASSERT_TRUE(by_text.ok()) << by_text.error();
  EXPECT_EQ(*by_value, *by_text);
  EXPECT_EQ(by_value->storage_type, StorageType::Apart);
  EXPECT_EQ(by_value->rule, FlightRule::Isolate);
  EXPECT_EQ(by_value->cx, 4096.5);
  EXPECT_FALSE(by_value->cy.has_value());
  EXPECT_EQ(codec::to_compact(*by_value), kRowWritten);

  // Keys in another order read the same and write in declared order.
  const Json reordered = Json::parse(kRow);
  // Iterating a parsed object gives its keys in ascending order, not reversed: this text starts
  // with cameraType and ends with writePos, while the declared order starts with label and ends
  // with cy.
  std::string backwards = "{";
  for (auto it = reordered.items().begin(); it != reordered.items().end(); ++it) {
    // The size is 1 only while the text holds just the opening brace, so no comma comes before the
    // first member.
    if (backwards.size() > 1) backwards += ',';
    backwards += Json(it.key()).dump() + ":" + it.value().dump();
  }
  backwards += "}";
  const auto from_backwards = codec::read_text<CameraConfig>(backwards);
  ASSERT_TRUE(from_backwards.ok()) << from_backwards.error();
  EXPECT_EQ(codec::to_compact(*from_backwards), kRowWritten);
}

struct ReadCase {
  std::string name;
  std::string text;
  std::string error;  // empty: the text reads
};

TEST(CameraConfig, ReadingRules) {
  const std::string no_cx_cy = replaced(kRow, R"(,"cx":4096.5,"cy":null)", "");
  // Each text differs from the good row in one point, apart from the last two, which replace it
  // altogether. Range is checked in two stages: 300 does not fit the byte under storageType and
  // fails as an integer, whereas 2 fits and is refused by the list of allowed codes.
  const std::vector<ReadCase> cases = {
      {"cx and cy missing", no_cx_cy, ""},
      {"storageType 2", replaced(kRow, R"("storageType":1)", R"("storageType":2)"),
       "invalid value: 2, expected 0 or 1"},
      {"storageType out of byte range", replaced(kRow, R"("storageType":1)", R"("storageType":300)"),
       "invalid value: integer `300`, expected u8"},
      {"cameraType 0", replaced(kRow, R"("cameraType":3)", R"("cameraType":0)"),
       "invalid value: 0, expected one of: 1, 2, 3"},
      {"rule 4", replaced(kRow, R"("rule":3)", R"("rule":4)"), "invalid value: 4, expected one of: 1, 2, 3"},
      {"pixelWidth with a fraction", replaced(kRow, R"("pixelWidth":8192)", R"("pixelWidth":5472.0)"),
       "invalid type: floating point `5472.0`, expected u32"},
      {"negative lifeCycle", replaced(kRow, R"("lifeCycle":200000)", R"("lifeCycle":-1)"),
       "invalid value: integer `-1`, expected u32"},
      {"Label in another case is skipped", replaced(kRow, R"("label")", R"("Label")"), "missing field `label`"},
      {"unknown model", replaced(kRow, R"("model":"NORVAT587PRO")", R"("model":"T587")"),
       "unknown variant `T587`, expected one of"},
      {"switch as a number", replaced(kRow, R"("inWayline":true)", R"("inWayline":1)"),
       "invalid type: integer `1`, expected a boolean"},
      {"not an object", R"("row")", "invalid type: string \"row\", expected struct CameraConfig"},
      {"empty object", "{}", "missing field `label`"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = codec::read_value<CameraConfig>(Json::parse(c.text));
    if (c.error.empty()) {
      EXPECT_TRUE(read.ok()) << read.error();
    } else {
      ASSERT_FALSE(read.ok());
      // Only the beginning is compared, as long as the expected text, because some messages go on:
      // the one for an unknown model continues with the list of accepted names.
      EXPECT_EQ(read.error().substr(0, c.error.size()), c.error);
    }
  }
  const auto without = codec::read_value<CameraConfig>(Json::parse(no_cx_cy));
  ASSERT_TRUE(without.ok());
  // Missing optionals are written as explicit nulls, so a row read without cx and cy comes back
  // with all 19 keys.
  EXPECT_NE(codec::to_compact(*without).find(R"("cx":null,"cy":null})"), std::string::npos);
}

TEST(CameraConfig, FirstBadMemberDependsOnRoad) {
  // Parsed values are taken in ascending key order, text in the order written.
  const std::string both_bad =
      replaced(replaced(kRow, R"("storageType":1)", R"("storageType":9)"), R"("cameraType":3)", R"("cameraType":9)");
  // cameraType sorts before storageType, so its message with three codes is the first one here. In
  // the text storageType is written first, and its message with two codes wins below.
  EXPECT_EQ(codec::read_value<CameraConfig>(Json::parse(both_bad)).error(),
            "invalid value: 9, expected one of: 1, 2, 3");
  // rfind with position 0 can match only at the start, which makes this a prefix check that allows
  // further text after the message.
  EXPECT_EQ(codec::read_text<CameraConfig>(both_bad).error().rfind("invalid value: 9, expected 0 or 1", 0), 0u);
  // A repeated key can be seen only on the text road, since parsing into a Json object has already
  // reduced it to one member.
  EXPECT_EQ(codec::read_text<CameraConfig>(replaced(kRow, R"("cy":null)", R"("cy":null,"cx":1)")).error().rfind(
                "duplicate field `cx`", 0),
            0u);
}

TEST(CameraConfig, ArrayAndOptionalForms) {
  const std::string array =
      R"(["L","NORVAN612PROV2_1",0,2,13.2,8.8,5472,3648,2.41,8.8,12.3,1000,24,false,2,true,false,null,1.5])";
  // An array has no keys, so position alone decides: the fifteenth value, 2, is the rule, and the
  // last two are cx as null and cy as 1.5.
  const auto read = codec::read_value<CameraConfig>(Json::parse(array));
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->model, CameraModel::NORVAN612PROV2_1);
  EXPECT_EQ(read->rule, FlightRule::Temporary);
  EXPECT_EQ(read->cy, 1.5);
  EXPECT_EQ(codec::read_text<CameraConfig>(array).value(), *read);

  // Cutting at the last comma drops the value 1.5 and the bracket, which leaves 18 values once the
  // bracket is put back.
  const std::string short_array = array.substr(0, array.rfind(',')) + "]";
  EXPECT_EQ(codec::read_value<CameraConfig>(Json::parse(short_array)).error(),
            "invalid length 18, expected struct CameraConfig with 19 elements");
  // Takes off the closing bracket and appends a twentieth value, which both roads must refuse.
  const std::string long_array = array.substr(0, array.size() - 1) + ",2]";
  EXPECT_FALSE(codec::read_value<CameraConfig>(Json::parse(long_array)).ok());
  EXPECT_FALSE(codec::read_text<CameraConfig>(long_array).ok());

  const auto none = codec::read_text<std::optional<CameraConfig>>("  null  ");
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
  // Only null means no record. An empty object is read as a record and fails on its missing keys.
  EXPECT_FALSE(codec::read_value<std::optional<CameraConfig>>(Json::parse("{}")).ok());
  EXPECT_EQ(codec::to_compact(std::optional<CameraConfig>{}), "null");
}

TEST(CameraConfig, WritingForms) {
  CameraConfig row;
  row.label = "A \"quoted\" name";
  // JSON has no infinity or NaN, so both are written as null. sensor_width is a required double
  // and cx an optional one, which is why the same null is refused for the first and would be
  // accepted for the second.
  row.sensor_width = std::numeric_limits<double>::infinity();
  row.sensor_height = 13.2;
  row.focal_length35mm = 35;
  row.cx = std::nan("");
  const std::string compact = codec::to_compact(row);
  EXPECT_EQ(compact,
            R"({"label":"A \"quoted\" name","model":"NORVAT587PRO","storageType":0,"cameraType":3,)"
            R"("sensorWidth":null,"sensorHeight":13.2,"pixelWidth":0,"pixelHeight":0,"pixelSize":0.0,)"
            R"("focalLength":0.0,"sideFocalLength":0.0,"lifeCycle":0,"focalLength35mm":35.0,"inWayline":true,)"
            R"("rule":1,"writePos":true,"inCalculator":true,"cx":null,"cy":null})");
  // A non-finite optional reads back as absent, a non-finite required float does not read back.
  EXPECT_EQ(codec::read_text<CameraConfig>(compact).error().rfind("invalid type: null, expected f64", 0), 0u);

  const std::string indented = codec::to_indented(CameraConfig{});
  EXPECT_EQ(indented.rfind("{\n  \"label\": \"\",\n  \"model\": \"NORVAT587PRO\",\n", 0), 0u);
  // The tail is exactly 16 characters long, counting both line breaks and the closing brace. It
  // shows that the last member has no trailing comma.
  EXPECT_EQ(indented.substr(indented.size() - 16), ",\n  \"cy\": null\n}");
  // A default row holds only finite numbers, so unlike the row above it survives the round trip.
  EXPECT_EQ(codec::read_text<CameraConfig>(indented).value(), CameraConfig{});

  EXPECT_EQ(codec::to_compact(std::vector<CameraConfig>{}), "[]");
  const std::string two = codec::to_compact(std::vector<CameraConfig>{row, CameraConfig{}});
  EXPECT_EQ(two, "[" + compact + "," + codec::to_compact(CameraConfig{}) + "]");
}

}  // namespace
}  // namespace norva
