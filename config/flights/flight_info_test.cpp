/*
 * Checks how a FlightInfo is written as JSON and read back. full_flight() is compared with golden
 * texts, while kRequired, which has just the required keys, is parsed and altered by with() to
 * reach single failures. Reading takes two routes: read_value from parsed Json and read_text from
 * raw text. The tests expect a line and column, and a complaint about a repeated key, from
 * read_text.
 */
#include "config/flights/flight_info.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "config/codec/codec.h"

namespace norva {
namespace {

using codec::Json;

// Has 10 of the 22 keys; the other 12 are optional. Keep it on one line with the brace first,
// since DuplicateKeys inserts at index 1 and counts lines.
constexpr const char* kRequired =
    R"({"id":"1-F001-1715000000000","label":"05.06_F001","size":1024,"path":"/data/05.06_F001",)"
    R"("tabModuleType":1,"cameraMode":3,"createTime":1714953600000,"dateTime":"10:11","photoNumber":5,"copyState":2})";

// A flight with every field given, as the stored file holds it.
FlightInfo full_flight() {
  // filterPhotos, posRecord and drone are not set below and so stay none.
  FlightInfo f;
  f.id = "1-05.06_F001-1715000000000";
  f.label = "05.06_F001";
  // 5 * 1024^3 bytes, more than 32 bits can hold.
  f.size = 5368709120;
  f.path = "/data/航线/05.06_F001";
  f.area = 12345.5;
  f.rectangle = std::vector<double>{-2.5e6, 4.5e6, 3.2e6};
  // The empty last list checks that an empty inner array survives the round trip.
  f.poly = std::vector<std::vector<double>>{{120.1, 30.2}, {120.3, 30.4}, {}};
  f.tabModuleType = TabModuleType::Local;
  f.cameraMode = CameraMode::Five;
  f.createTime = 1714953600000;
  f.dateTime = "10:11";
  f.photoNumber = 2;
  f.photos = std::vector<std::string>{"/data/05.06_F001/X/X_0001.JPG", "say \"hi\"\n"};
  // Values go by member order: camera, disk, len, size, path. The first entry thus has 0 photos
  // and 4096 bytes.
  f.usbDisk = std::vector<FlightPath>{{0, "/media/GPS/POS_001.txt", 0, 4096, "/media/GPS/POS_001.txt"},
                                      {3, "/media/Down", 2, 20000000, "/media/Down/DCIM/001"}};
  // Present but empty; if it came back as none, the flight read would not compare equal.
  f.rawPhotos = std::vector<std::string>{};
  f.puzzle = PuzzleTask{false, "/data/05.06_F001/preview", PuzzleState::Ended, 0.5, true};
  f.copyState = CopyState::Finished;
  f.sn = "SN0001";
  f.model = "NORVA N612 PRO";
  return f;
}

// The path is relative to the working directory, and a file that cannot be opened gives an empty
// string.
std::string golden(const char* name) {
  std::ifstream in(std::string("testdata/") + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(FlightInfo, GoldenIndentedFileReadsBackEqual) {
  const std::string text = golden("flight_indented.json");
  // Stops at once when the golden file was not found or is empty.
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(codec::to_indented(full_flight()), text);
  const auto read = codec::read_text<FlightInfo>(text);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(*read, full_flight());
  // Writes the flight that was read, not the one built, so this form depends on the reading step
  // as well.
  EXPECT_EQ(codec::to_compact(*read), golden("flight_compact.json"));
}

TEST(FlightInfo, RequiredFieldsOnly) {
  const auto read = codec::read_value<FlightInfo>(Json::parse(kRequired));
  ASSERT_TRUE(read.ok()) << read.error();
  // The 12 absent keys read as none but are written as null, so the output has all 22.
  EXPECT_EQ(codec::to_compact(*read),
            R"({"id":"1-F001-1715000000000","label":"05.06_F001","size":1024,"path":"/data/05.06_F001","area":null,)"
            R"("rectangle":null,"poly":null,"tabModuleType":1,"cameraMode":3,"createTime":1714953600000,)"
            R"("dateTime":"10:11","photoNumber":5,"filterPhotos":null,"posRecord":null,"photos":null,"usbDisk":null,)"
            R"("rawPhotos":null,"puzzle":null,"copyState":2,"sn":null,"model":null,"drone":null})");
  // Keys the front end adds for itself are ignored.
  Json extra = Json::parse(kRequired);
  extra["isActive"] = true;
  extra["show"] = {{"a", 1}};
  extra["color"] = "#fff";
  EXPECT_EQ(codec::read_value<FlightInfo>(extra).value(), *read);
}

// Replaces one key of the required-only flight.
Json with(const char* key, const Json& value) {
  // Parsed anew on each call, so a change never carries over to another case. An existing key is
  // replaced and an absent one, such as puzzle, is added.
  Json flight = Json::parse(kRequired);
  flight[key] = value;
  return flight;
}

// Codes are checked in two stages: first that the value is an integer fitting u8, then that it is
// a listed code. So cameraMode 300 gives the u8 message, while 4 passes that stage and fails
// against 1, 2, 3. A failure inside a nested record comes out with its own message.
TEST(FlightInfo, FieldFailures) {
  struct Case {
    Json flight;
    const char* failure;
  };
  // With both keys gone, only id is reported, as it comes first in the declared order.
  Json no_id_label = Json::parse(kRequired);
  no_id_label.erase("id");
  no_id_label.erase("label");
  const Case cases[] = {
      {with("copyState", 3), "invalid value: 3, expected one of: 0, 1, 2"},
      {with("tabModuleType", 2), "invalid value: 2, expected 0 or 1"},
      {with("cameraMode", 0), "invalid value: 0, expected one of: 1, 2, 3"},
      {with("cameraMode", 4), "invalid value: 4, expected one of: 1, 2, 3"},
      {with("cameraMode", 300), "invalid value: integer `300`, expected u8"},
      {with("copyState", 1.0), "invalid type: floating point `1.0`, expected u8"},
      {with("copyState", -1), "invalid value: integer `-1`, expected u8"},
      {with("copyState", 256), "invalid value: integer `256`, expected u8"},
      {with("copyState", "1"), "invalid type: string \"1\", expected u8"},
      {with("photoNumber", 2147483648ll), "invalid value: integer `2147483648`, expected i32"},
      {with("size", 1.5), "invalid type: floating point `1.5`, expected i64"},
      {with("id", nullptr), "invalid type: null, expected a string"},
      {with("puzzle", "x"), "invalid type: string \"x\", expected struct PuzzleTask"},
      {with("puzzle", Json::parse("[true,\"p\",0,1]")), "invalid length 4, expected struct PuzzleTask with 5 elements"},
      {with("puzzle", Json::parse(R"({"show":true,"state":5,"previewPath":"p","progress":1,"mappingTask":true})")),
       "invalid value: 5, expected one of: 0, 1, 2, 3, 4"},
      {with("puzzle", Json::parse(R"({"show":true})")), "missing field `previewPath`"},
      {with("posRecord", Json::parse(R"([{"file_name":"X.JPG"}])")), "missing field `Name`"},
      {with("filterPhotos", Json::parse(R"([{"GroupName":"g","Camera":1}])")), "missing field `camera`"},
      {no_id_label, "missing field `id`"},
  };
  for (const Case& c : cases) {
    const auto read = codec::read_value<FlightInfo>(c.flight);
    // Leaves the whole test at the first flight that reads successfully; the dump shows which case
    // it was.
    ASSERT_FALSE(read.ok()) << c.flight.dump();
    EXPECT_EQ(read.error(), c.failure) << c.flight.dump();
  }
}

TEST(FlightInfo, OptionalValuesAndNestedForms) {
  // A whole number is accepted for a double, although the reverse, 1.0 for copyState, is refused.
  EXPECT_EQ(codec::read_value<FlightInfo>(with("area", 3))->area, 3.0);
  EXPECT_EQ(codec::read_value<FlightInfo>(with("area", nullptr))->area, std::nullopt);
  // Array values follow the declared order: show, previewPath, state, progress, mappingTask. The
  // object below has the same keys reversed, and both must read to equal tasks.
  const auto as_array = codec::read_value<FlightInfo>(with("puzzle", Json::parse(R"([true,"p",1,50,false])")));
  const auto as_object = codec::read_value<FlightInfo>(
      with("puzzle", Json::parse(R"({"mappingTask":false,"progress":50,"state":1,"previewPath":"p","show":true})")));
  ASSERT_TRUE(as_array.ok()) << as_array.error();
  ASSERT_TRUE(as_object.ok()) << as_object.error();
  EXPECT_EQ(as_array->puzzle, as_object->puzzle);
  EXPECT_EQ(as_array->puzzle->progress, 50.0);
  const auto rows = codec::read_value<FlightInfo>(with("posRecord", Json::parse(R"([{"Name":"X.JPG","Q":50}])")));
  ASSERT_TRUE(rows.ok()) << rows.error();
  // The row read had no camera, so it is written as null.
  EXPECT_NE(codec::to_compact(*rows).find(R"("posRecord":[{"camera":null,)"), std::string::npos);
  // An empty array is a present list with nothing in it, not none.
  EXPECT_EQ(codec::read_value<FlightInfo>(with("posRecord", Json::array()))->posRecord, std::vector<LocalPosRecord>{});
}

// The flight record in array form: the 22 values of the required-only flight in declared order.
std::string array_form(std::size_t count, bool trailing_comma) {
  // Has 23 entries, one more than the record, so that a count of 23 makes an array that is too
  // long.
  const char* values[] = {R"("1-F001")", R"("05.06_F001")", "1024", R"("/data/f")", "null", "null", "null", "1", "3",
                          "1714953600000", R"("10:11")", "5", "null", "null", "null", "null", "null", "null", "2",
                          "null", "null", "null", "null"};
  std::string text = "[";
  for (std::size_t i = 0; i < count; ++i) {
    // The line break puts value n on line n, which the positions expected in ArrayForm rely on.
    if (i > 0) text += ",\n";
    text += values[i];
  }
  if (trailing_comma) text += ",";
  return text + "]";
}

TEST(FlightInfo, ArrayForm) {
  const auto object = codec::read_value<FlightInfo>(Json::parse(
      R"({"id":"1-F001","label":"05.06_F001","size":1024,"path":"/data/f","tabModuleType":1,"cameraMode":3,)"
      R"("createTime":1714953600000,"dateTime":"10:11","photoNumber":5,"copyState":2})"));
  ASSERT_TRUE(object.ok());
  EXPECT_EQ(codec::read_text<FlightInfo>(array_form(22, false)).value(), *object);
  EXPECT_EQ(codec::read_value<FlightInfo>(Json::parse(array_form(22, false))).value(), *object);

  EXPECT_EQ(codec::read_value<FlightInfo>(Json::parse(array_form(21, false))).error(),
            "invalid length 21, expected struct FlightInfo with 22 elements");
  // Compares only the start of the message, so the column number is left open.
  EXPECT_TRUE(codec::read_text<FlightInfo>(array_form(21, false))
                  .error()
                  .starts_with("invalid length 21, expected struct FlightInfo with 22 elements at line 21 column"));
  EXPECT_EQ(codec::read_value<FlightInfo>(Json::parse(array_form(23, false))).error(),
            "invalid length 23, expected fewer elements in array");
  EXPECT_EQ(codec::read_text<FlightInfo>(array_form(23, false)).error(), "trailing characters at line 23 column 1");
  EXPECT_EQ(codec::read_text<FlightInfo>(array_form(22, true)).error(), "trailing comma at line 22 column 6");
}

TEST(FlightInfo, DuplicateKeys) {
  const std::string twice = std::string(kRequired).insert(1, "\"id\":\"first\",\n");
  EXPECT_TRUE(codec::read_text<FlightInfo>(twice).error().starts_with("duplicate field `id` at line 2 column")) << twice;
  // Json::parse keeps the last value of a repeated key, so the codec sees one id and "first" is
  // gone.
  EXPECT_EQ(codec::read_value<FlightInfo>(Json::parse(twice))->id, "1-F001-1715000000000");
}

}  // namespace
}  // namespace norva
