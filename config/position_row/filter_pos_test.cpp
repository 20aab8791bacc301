/*
 * Checks the JSON forms of FilterPos: what is accepted, the exact failure texts, and what is
 * written. Reading has two roads, straight from text with read_text and from a parsed Json value
 * with read_value. Both should accept the same inputs, but a text failure also carries a line and
 * column. Writing is compared with a literal for the compact form and with a golden file for the
 * indented one.
 */
#include "config/position_row/filter_pos.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "config/codec/codec.h"

namespace norva {
namespace {

using codec::Json;

// Sets the three fields that must be present in the input and leaves the rest at their defaults.
// The object form and the array form below are both compared with it.
FilterPos minimal_row() {
  FilterPos row;
  row.camera = 3;
  row.group_name = "7";
  row.copy = false;
  return row;
}

// Reads on both roads and checks they agree.
Result<FilterPos> read_both(const std::string& text) {
  const Result<FilterPos> from_text = codec::read_text<FilterPos>(text);
  const Result<FilterPos> from_value = codec::read_value<FilterPos>(Json::parse(text));
  EXPECT_EQ(from_text.ok(), from_value.ok()) << text;
  if (from_text.ok() && from_value.ok()) {
    EXPECT_EQ(*from_text, *from_value) << text;
  }
  return from_value;
}

TEST(FilterPosTest, RequiredFieldsAlone) {
  const Result<FilterPos> row = read_both(R"({"camera":3,"group_name":"7","copy":false})");
  ASSERT_TRUE(row.ok()) << row.error();
  EXPECT_EQ(*row, minimal_row());
}

TEST(FilterPosTest, FailureTexts) {
  struct Case {
    std::string text;
    std::string failure;  // value road; the text road adds the position
  };
  // The first case lacks `camera`, `group_name` and `copy`, and the one earliest in the field list
  // is named. Keys in their written spelling count as unknown, so the third case also lacks
  // `camera`. A u32 refuses 1.0 although it is whole, and null is refused where a field has no
  // absent state.
  const Case cases[] = {
      {R"({"row_id":"1"})", "missing field `camera`"},
      {R"({"camera":1,"group_name":"g"})", "missing field `copy`"},
      {R"({"RowId":"1","Camera":3,"GroupName":"7","Copy":false})", "missing field `camera`"},
      {R"({"camera":1.0,"group_name":"g","copy":true})", "invalid type: floating point `1.0`, expected u32"},
      {R"({"camera":-1,"group_name":"g","copy":true})", "invalid value: integer `-1`, expected u32"},
      {R"({"camera":null,"group_name":"g","copy":true})", "invalid type: null, expected u32"},
      {R"({"camera":1,"group_name":"g","copy":null})", "invalid type: null, expected a boolean"},
      {R"({"camera":1,"group_name":"g","copy":true,"q":4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"camera":1,"group_name":"g","copy":true,"includes":1})", "invalid type: integer `1`, expected a boolean"},
      {R"("row")", "invalid type: string \"row\", expected struct FilterPos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<FilterPos> from_value = codec::read_value<FilterPos>(Json::parse(c.text));
    ASSERT_FALSE(from_value.ok());
    EXPECT_EQ(from_value.error(), c.failure);
    const Result<FilterPos> from_text = codec::read_text<FilterPos>(c.text);
    ASSERT_FALSE(from_text.ok());
    // The 9 is the length of " at line "; the numbers after it are not compared.
    EXPECT_EQ(from_text.error().substr(0, c.failure.size() + 9), c.failure + " at line ");
  }
}

TEST(FilterPosTest, AcceptedValues) {
  // `id` and `group` are not fields and are skipped. The 0 shows that a given zero passes as a
  // present camera.
  const Result<FilterPos> extra = read_both(R"({"id":9,"group":"x","camera":0,"group_name":"g","copy":true})");
  ASSERT_TRUE(extra.ok()) << extra.error();
  EXPECT_EQ(extra->camera, 0u);
  // A whole number is accepted for a floating point field, a null for an optional one, and
  // 4294967295 is the largest value `q` can take.
  const Result<FilterPos> seven = read_both(
      R"({"camera":7,"group_name":"g","copy":true,"lat":30,"includes":null,"filter":false,"q":4294967295})");
  ASSERT_TRUE(seven.ok()) << seven.error();
  EXPECT_EQ(seven->camera, 7u);
  EXPECT_EQ(seven->lat, 30.0);
  EXPECT_FALSE(seven->includes.has_value());
  EXPECT_EQ(seven->filter, false);
  EXPECT_EQ(seven->q, 4294967295u);
}

// Builds an array with valid values at the positions of the required fields, counted from 0: 2 is
// `camera`, 3 `group_name`, 36 `copy`. For example, array_of(4) gives [null,null,3,"7"].
std::string array_of(int count) {
  std::string text = "[";
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ',';
    text += i == 2 ? "3" : i == 3 ? "\"7\"" : i == 36 ? "false" : "null";
  }
  return text + "]";
}

TEST(FilterPosTest, ArrayForm) {
  const Result<FilterPos> full = read_both(array_of(37));
  ASSERT_TRUE(full.ok()) << full.error();
  EXPECT_EQ(*full, minimal_row());

  // With 36 elements the array ends just before `copy`. The message speaks of 38 elements because
  // `unreadable` is counted, even though 37 are enough.
  const Result<FilterPos> short_value = codec::read_value<FilterPos>(Json::parse(array_of(36)));
  ASSERT_FALSE(short_value.ok());
  EXPECT_EQ(short_value.error(), "invalid length 36, expected struct FilterPos with 38 elements");
  const std::string short_text = array_of(36);
  const Result<FilterPos> short_from_text = codec::read_text<FilterPos>(short_text);
  ASSERT_FALSE(short_from_text.ok());
  // The text is a single line, so a column equal to its size points at the closing bracket.
  EXPECT_EQ(short_from_text.error(), "invalid length 36, expected struct FilterPos with 38 elements at line 1 column " +
                                         std::to_string(short_text.size()));

  // The 38th value, `unreadable`, may be left out, or given.
  const Result<FilterPos> with_unreadable = read_both(array_of(38));
  ASSERT_TRUE(with_unreadable.ok()) << with_unreadable.error();
  EXPECT_EQ(*with_unreadable, minimal_row());

  const std::string long_text = array_of(39);
  const Result<FilterPos> long_value = codec::read_value<FilterPos>(Json::parse(long_text));
  ASSERT_FALSE(long_value.ok());
  EXPECT_EQ(long_value.error(), "invalid length 39, expected fewer elements in array");
  const Result<FilterPos> long_from_text = codec::read_text<FilterPos>(long_text);
  ASSERT_FALSE(long_from_text.ok());
  // The text ends in "null]" and the bracket stands at column size, so size - 4 is the first
  // letter of the 39th value. The text road stops there, while the value road knows the whole
  // length and reports it.
  EXPECT_EQ(long_from_text.error(), "trailing characters at line 1 column " + std::to_string(long_text.size() - 4));
}

TEST(FilterPosTest, Lists) {
  // An array-form row and an object-form row may stand in the same list.
  const std::string two = "[" + array_of(37) + R"(,{"camera":1,"group_name":"g","copy":true}])";
  const Result<std::vector<FilterPos>> rows = codec::read_text<std::vector<FilterPos>>(two);
  ASSERT_TRUE(rows.ok()) << rows.error();
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ(rows->at(0), minimal_row());
  EXPECT_EQ(rows->at(1).camera, 1u);
  // The wording for the value found differs between these three, so only the start and the end of
  // the message are compared.
  for (const char* bad : {"null", "5", "\"r\""}) {
    const std::string text = std::string(R"([{"camera":1,"group_name":"g","copy":true},)") + bad + "]";
    const Result<std::vector<FilterPos>> list = codec::read_value<std::vector<FilterPos>>(Json::parse(text));
    ASSERT_FALSE(list.ok());
    EXPECT_THAT(list.error(), ::testing::StartsWith("invalid type: "));
    EXPECT_THAT(list.error(), ::testing::EndsWith(", expected struct FilterPos"));
  }
}

// Binary mode keeps line endings as they are stored. The path is relative to the working
// directory, and a file that cannot be opened gives an empty text, which makes the comparison
// fail.
std::string read_golden(const std::string& name) {
  std::ifstream in("testdata/" + name, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

TEST(FilterPosTest, WrittenForms) {
  std::string compact;
  serialize_filter_pos(minimal_row(), compact);
  // Absent optionals are written as null, with one exception: `unreadable` is left out altogether,
  // so `Copy` comes last.
  EXPECT_EQ(compact,
            R"({"RowId":null,"FlightId":null,"Camera":3,"GroupName":"7","Lat":null,"Lon":null,"AbsAlt":null,)"
            R"("RltAlt":null,"XPitch":null,"XRoll":null,"XYaw":null,"Yaw":null,"Pitch":null,"Roll":null,)"
            R"("PLat":null,"PLon":null,"PAbsAlt":null,"PRltAlt":null,"PPitch":null,"PRoll":null,"PRollCc":null,)"
            R"("PYaw":null,"StdLat":null,"StdLon":null,"StdHgt":null,"Q":null,"Date":null,"Time":null,)"
            R"("AircraftType":null,"Debug":null,"FileName":null,"Path":null,"Directory":null,)"
            R"("PhotogroupName":null,"Includes":null,"Filter":null,"Copy":false})");

  // Written keys are not read keys: a written row does not read back.
  const Result<FilterPos> back = codec::read_text<FilterPos>(compact);
  ASSERT_FALSE(back.ok());
  // A lacking key is only known once the object closes, so the column is that of the final brace.
  EXPECT_EQ(back.error(), "missing field `camera` at line 1 column " + std::to_string(compact.size()));

  // Picks values that are awkward to write: a quote, backslashes and non-ASCII text to escape or
  // keep, a NaN that JSON has no number for, a negative zero, and very large and very small
  // numbers.
  FilterPos full = minimal_row();
  full.row_id = "12";
  full.flight_id = "f\"1";
  full.lat = 30.0;
  full.lon = std::nan("");
  full.abs_alt = 1e16;
  full.p_yaw = -0.0;
  full.std_hgt = 0.00001;
  full.q = 50;
  full.path = "D:\\照片\\X_0001.JPG";
  full.includes = true;
  full.filter = false;
  full.copy = true;
  // The indented form of a row inside a list stands one level deeper than the list.
  std::string indented;
  // The writer appends to `indented`, which is complete only after the array and the object have
  // been ended.
  codec::Writer writer(indented, codec::Style::indented);
  writer.begin_object();
  writer.key("filterPhotos");
  writer.begin_array();
  serialize_filter_pos_pretty(full, writer);
  writer.end_array();
  writer.end_object();
  EXPECT_EQ(indented, read_golden("filter_photos_indented.json"));
}

}  // namespace
}  // namespace norva
