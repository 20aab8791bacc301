/*
 * Pins down the codec's exact error texts, positions and results by sending the same JSON along
 * two roads: read_text on the characters, and Json::parse followed by read_value. Failure tables
 * go through expect_failures, which checks the text road first and then, if the text is valid for
 * the argument parser, the value road. Text errors end in a line and column; value errors carry
 * none, because a parsed tree has no positions. Further tests cover successful reads, compact
 * writing, nesting limits, command arguments and files on disk.
 */
#include "config/codec/codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "config/codec/sample_records_test.h"
#include "config/codec/text_reader.h"

namespace norva::codec::testing {
namespace {

constexpr const char* same = "";      // the value road gives the text road's message
constexpr const char* not_json = "-";  // the text is no JSON for the argument parser

// Holds std::string members rather than pointers, since some cases build their text and expected
// column at run time.
struct FailureCase {
  std::string text;
  std::string text_failure;   // with " at line L column C"
  std::string value_failure;  // `same`, `not_json`, or the value road's own text
};

std::string without_position(const std::string& text) {
  const auto at = text.rfind(" at line ");
  return at == std::string::npos ? text : text.substr(0, at);
}

// The ASSERT checks leave this helper, not the calling test, so the first case that is wrongly
// accepted ends the table. They also guard error(), which is read only once the result is known to
// have failed.
void expect_failures(const std::vector<FailureCase>& cases) {
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<Sample> from_text = read_text<Sample>(c.text);
    ASSERT_FALSE(from_text.ok());
    EXPECT_EQ(from_text.error(), c.text_failure);
    // Has to come before Json::parse, which throws on malformed text and on numbers such as 1e400
    // that do not fit a double.
    if (c.value_failure == not_json) continue;
    const Json parsed = Json::parse(c.text);
    const Result<Sample> from_value = read_value<Sample>(parsed);
    ASSERT_FALSE(from_value.ok());
    EXPECT_EQ(from_value.error(), c.value_failure.empty() ? without_position(c.text_failure) : c.value_failure);
  }
}

// The kind of value decides the column. A literal is reported at its last letter, a string at its
// closing quote, an array or object at its opening bracket, and a number one character further on,
// because its end shows only when the next character is read. If that character is a newline, the
// position moves to column 0 of the next line, as the last case shows.
TEST(CodecReadTest, WrongTypesAndOutOfRangeNumbers) {
  // Being out of range and having the wrong class give different messages. 4294967296 is one above
  // the u32 maximum and is an invalid value, while 18446744073709551616 no longer fits 64 bits, is
  // read as a float and becomes an invalid type. 1e2 is a float as well, though it equals 100.
  expect_failures({
      {R"({"id":null})", "invalid type: null, expected a string at line 1 column 10", same},
      {R"({"id":1})", "invalid type: integer `1`, expected a string at line 1 column 8", same},
      {R"({"id":true})", "invalid type: boolean `true`, expected a string at line 1 column 10", same},
      {R"({"id":[1]})", "invalid type: sequence, expected a string at line 1 column 7", same},
      {R"({"id":{}})", "invalid type: map, expected a string at line 1 column 7", same},
      {R"({"active":0})", "invalid type: integer `0`, expected a boolean at line 1 column 12", same},
      {R"({"area":"x"})", "invalid type: string \"x\", expected f64 at line 1 column 11", same},
      {R"({"area":"a\"b\\"})", R"(invalid type: string "a\"b\\", expected f64 at line 1 column 16)", same},
      {R"({"count":-1})", "invalid value: integer `-1`, expected u32 at line 1 column 12", same},
      {R"({"count":1.5})", "invalid type: floating point `1.5`, expected u32 at line 1 column 13", same},
      {R"({"count":1.0})", "invalid type: floating point `1.0`, expected u32 at line 1 column 13", same},
      {R"({"count":1e2})", "invalid type: floating point `100.0`, expected u32 at line 1 column 13", same},
      {R"({"count":4294967296})", "invalid value: integer `4294967296`, expected u32 at line 1 column 20", same},
      {R"({"count":18446744073709551616})",
       "invalid type: floating point `1.8446744073709552e19`, expected u32 at line 1 column 30", same},
      {R"({"number":2147483648})", "invalid value: integer `2147483648`, expected i32 at line 1 column 21", same},
      {R"({"number":-2147483649})", "invalid value: integer `-2147483649`, expected i32 at line 1 column 22", same},
      {R"({"stamp":9223372036854775808})",
       "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 29", same},
      {R"({"items":{}})", "invalid type: map, expected a sequence at line 1 column 10", same},
      {R"({"items":[null]})", "invalid type: null, expected struct Inner at line 1 column 14", same},
      {R"({"items":[{"name":"n"},7]})", "invalid type: integer `7`, expected struct Inner at line 1 column 25", same},
      {R"({"items":[{"size":1}]})", "missing field `name` at line 1 column 20", same},
      {R"({"items":[["n"]]})", "invalid length 1, expected struct Inner with 2 elements at line 1 column 15", same},
      {"{\n  \"id\": 5\n}", "invalid type: integer `5`, expected a string at line 3 column 0", same},
  });
}

// Codes pass two checks. 300 already fails as u8, while 4 fits u8 and is then refused by the list
// of known codes. The second check reports its position after skipping whitespace: in {"tab": 2 ,
// "x":1} the 2 is at column 9, but the error names the comma at column 11.
TEST(CodecReadTest, IntegerAndNameCodes) {
  // A lens may be a plain name or an object with that name as its single key and null as its
  // value. For a number or an empty object the two roads word the failure differently, so those
  // rows spell out both texts.
  expect_failures({
      {R"({"mode":4})", "invalid value: 4, expected one of: 1, 2, 3 at line 1 column 10", same},
      {R"({"mode":0 })", "invalid value: 0, expected one of: 1, 2, 3 at line 1 column 11", same},
      {R"({"mode":300})", "invalid value: integer `300`, expected u8 at line 1 column 12", same},
      {R"({"mode":-1})", "invalid value: integer `-1`, expected u8 at line 1 column 11", same},
      {R"({"mode":1.0})", "invalid type: floating point `1.0`, expected u8 at line 1 column 12", same},
      {R"({"mode":"1"})", "invalid type: string \"1\", expected u8 at line 1 column 11", same},
      {R"({"tab":2})", "invalid value: 2, expected 0 or 1 at line 1 column 9", same},
      {R"({"tab": 2 , "x":1})", "invalid value: 2, expected 0 or 1 at line 1 column 11", same},
      {R"({"lens":"Left"})", "unknown variant `Left`, expected `Front` or `Down` at line 1 column 14", same},
      {R"({"lens":{"Up":null}})", "unknown variant `Up`, expected `Front` or `Down` at line 1 column 13", same},
      {R"({"lens":{"Down":1}})", "invalid type: integer `1`, expected unit at line 1 column 18", same},
      {R"({"lens":3})", "expected value at line 1 column 9", "invalid type: integer `3`, expected string or map"},
      {R"({"lens":{}})", "expected value at line 1 column 10",
       "invalid value: map, expected map with a single key"},
  });
}

// Missing fields are found at the closing brace and named in the record's order, so {} reports id
// first. Optional fields such as label are passed over, and key matching is case-sensitive: "ID"
// does not count as "id".
TEST(CodecReadTest, MissingAndDuplicateFields) {
  // The text road refuses a repeated key on reaching its colon, even if the first value was null.
  // The argument parser has already merged the two members, so the value road goes on to the next
  // required field that is absent.
  expect_failures({
      {"{}", "missing field `id` at line 1 column 2", same},
      {R"({"count":1})", "missing field `id` at line 1 column 11", same},
      {R"({"ID":"a","id":"b"})", "missing field `count` at line 1 column 19", same},
      {R"({"id":"a","count":1,"active":true})", "missing field `mode` at line 1 column 34", same},
      {R"({"id":"a","id":"b"})", "duplicate field `id` at line 1 column 15", "missing field `count`"},
      {R"({"id":"a", "id" :"b"})", "duplicate field `id` at line 1 column 17", "missing field `count`"},
      {R"({"label":null,"label":"x"})", "duplicate field `label` at line 1 column 22", "missing field `id`"},
      // The argument road visits keys in ascending byte order, the text road in text order.
      {R"({"mode":7,"count":-1,"id":"a","active":true})",
       "invalid value: 7, expected one of: 1, 2, 3 at line 1 column 10", "invalid value: integer `-1`, expected u32"},
  });
}

// One value for each of the record's 11 fields, in the order the array form needs, with null for
// the optional ones.
const std::string full_array = R"(["a",null,1,null,null,true,1,null,null,null,null])";

// The array form has no names to go by, so an optional field still needs its place: ["a"] fails
// with length 1 although the second field may be null. A surplus element is trailing characters to
// the text road and a wrong length to the value road.
TEST(CodecReadTest, ArrayForm) {
  // Cuts off the closing bracket and appends a twelfth element. The error column is size() - 1,
  // the place of the 5 just before the new bracket.
  const std::string longer = full_array.substr(0, full_array.size() - 1) + ",5]";
  const std::string comma = full_array.substr(0, full_array.size() - 1) + ",]";
  expect_failures({
      {"[]", "invalid length 0, expected struct Sample with 11 elements at line 1 column 2", same},
      {R"(["a"])", "invalid length 1, expected struct Sample with 11 elements at line 1 column 5", same},
      {R"(["a",])", "trailing comma at line 1 column 6", not_json},
      {R"([null])", "invalid type: null, expected a string at line 1 column 5", same},
      {R"(["a",null,1,null,null,true,7, null,null,null,null])",
       "invalid value: 7, expected one of: 1, 2, 3 at line 1 column 31", same},
      {longer, "trailing characters at line 1 column " + std::to_string(longer.size() - 1),
       "invalid length 12, expected fewer elements in array"},
      {comma, "trailing comma at line 1 column " + std::to_string(comma.size()), not_json},
  });
}

TEST(CodecReadTest, DocumentShapeAndSyntax) {
  // This record is 43 characters long, so a second document directly behind it is reported at
  // column 44, and an x after a space at column 45.
  const std::string valid = R"({"id":"a","count":1,"active":true,"mode":1})";
  // Null, "x" and 5 are complete JSON documents of the wrong shape, so both roads must refuse them
  // alike. The cases with the unknown key "x" show that a skipped value is still checked for
  // syntax, though the wording can differ: a comma before the closing brace is a "trailing comma"
  // in the record but "key must be a string" inside a skipped object.
  expect_failures({
      {"", "EOF while parsing a value at line 1 column 0", not_json},
      {"  \n  ", "EOF while parsing a value at line 2 column 2", not_json},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1", not_json},
      {"null", "invalid type: null, expected struct Sample at line 1 column 4", same},
      {"\"x\"", "invalid type: string \"x\", expected struct Sample at line 1 column 3", same},
      {"5", "invalid type: integer `5`, expected struct Sample at line 1 column 1", same},
      {valid + " x", "trailing characters at line 1 column 45", not_json},
      {valid + "{}", "trailing characters at line 1 column 44", not_json},
      {R"({"id" "a"})", "expected `:` at line 1 column 7", not_json},
      {R"({"id":"a" "x":1})", "expected `,` or `}` at line 1 column 11", not_json},
      {R"({1:2})", "key must be a string at line 1 column 2", not_json},
      {R"({"id":"a",})", "trailing comma at line 1 column 11", not_json},
      {R"({"id":"a")", "EOF while parsing an object at line 1 column 9", not_json},
      {R"({"id":"a)", "EOF while parsing a string at line 1 column 8", not_json},
      {R"({"items":[{"name":"n"})", "EOF while parsing a list at line 1 column 22", not_json},
      {R"({"x":[1,})", "expected value at line 1 column 9", not_json},
      {R"({"x":{"a":1,}})", "key must be a string at line 1 column 13", not_json},
      {R"({"x":[1 2]})", "expected `,` or `]` at line 1 column 9", not_json},
      {R"({"x":tru})", "expected ident at line 1 column 9", not_json},
      {R"({"x":-})", "invalid number at line 1 column 7", not_json},
      {R"({"x":01})", "invalid number at line 1 column 7", not_json},
      {R"({"x":1.})", "invalid number at line 1 column 8", not_json},
      {R"({"x":1e})", "invalid number at line 1 column 8", not_json},
      {R"({"area":1e400})", "number out of range at line 1 column 14", not_json},
      {"{\"id\":\"\x01\"}", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 8",
       not_json},
      {R"({"id":"\q"})", "invalid escape at line 1 column 9", not_json},
      {R"({"id":"\u12G4"})", "invalid escape at line 1 column 13", not_json},
      {R"({"id":"\ud800"})", "unexpected end of hex escape at line 1 column 14", not_json},
      {R"({"id":"\udc00"})", "lone leading surrogate in hex escape at line 1 column 13", not_json},
      {R"({"id":"\ud800\u0041"})", "lone leading surrogate in hex escape at line 1 column 19", not_json},
      {"{\"id\":\"\xFF\"}", "invalid unicode code point at line 1 column 9", not_json},
  });
}

// The quick form check agrees with a full parser on what is JSON, up to the reader's nesting limit.
TEST(CodecReadTest, FormCheckOfAJsonText) {
  const char* const texts[] = {
      "{}", "[]", "0", "-0.5e3", "\"\"", "null", " \n{\"a\":[1,{\"b\":\"\\u00e9\\n\"}],\"c\":true} \t",
      "", " ", "{not json", "{\"a\":1,}", "[1,]", "[,1]", "{\"a\" 1}", "{\"a\":}", "{1:2}", "01", "1 2", "[1]]",
      "nul", "tru", "\"open", "\"\\x\"", "\"a\tb\"", "+1", "1.", ".5", "1e", "[\"\\u12\"]", "{\"a\":1}x",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // Takes the expected answer from the library instead of a hand-kept list. accept returns false
    // on malformed text where parse would throw.
    EXPECT_EQ(is_json_text(text), nlohmann::json::accept(text));
  }
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(is_json_text(nested(126)));
  // Both nested texts are valid JSON, so the reader's own limit decides here, not the grammar.
  EXPECT_FALSE(is_json_text(nested(128)));
}

TEST(CodecReadTest, NestingLimitCountsTheRecordAndSkippedValues) {
  const std::string prefix = R"({"id":"a","count":1,"active":true,"mode":1,"x":)";
  auto nested = [&](int depth) {
    return prefix + std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']') + "}";
  };
  // The record's own brace is level 1: 126 more levels read, 127 more fail at the 128th.
  EXPECT_TRUE(read_text<Sample>(nested(126)).ok());
  const Result<Sample> deep = read_text<Sample>(nested(127));
  ASSERT_FALSE(deep.ok());
  // The record's brace is level 1, so the 127th bracket after the prefix opens level 128, and the
  // error points at that bracket.
  EXPECT_EQ(deep.error(), "recursion limit exceeded at line 1 column " + std::to_string(prefix.size() + 127));
  // A skipped object nests the same way, and the limit does not depend on the buffer.
  const std::string objects = prefix + [] {
    std::string s;
    // Each round adds five characters and nothing is ever closed. The limit must therefore be
    // reported long before the reader reaches the end of the text.
    for (int i = 0; i < 200; ++i) s += "{\"k\":";
    return s;
  }();
  const Result<Sample> deep_objects = read_text<Sample>(objects);
  ASSERT_FALSE(deep_objects.ok());
  // 126 complete openings of five characters fit below the limit. The brace right after them, at
  // offset 5 * 126 + 1 behind the prefix, opens level 128.
  EXPECT_EQ(deep_objects.error(), "recursion limit exceeded at line 1 column " + std::to_string(prefix.size() + 5 * 126 + 1));
}

// The object lists its keys out of order and adds an unknown one, while the array follows the
// record's order. Both have to produce the same Sample.
TEST(CodecReadTest, ObjectAndArrayFormsReadTheSameOnBothRoads) {
  const std::string object =
      R"({"stamp":-5,"lens":"Down","items":[{"name":"n","size":2},["m",null]],"tab":1,"mode":3,)"
      R"("active":false,"area":3,"number":-7,"count":4294967295,"label":"标签\n","id":"x\u00e9\ud83d\ude00",)"
      R"("ignored":{"deep":[1,2.5e400,"\u0000",{"a":null}]}})";
  const std::string array =
      R"(["x\u00e9\ud83d\ude00","标签\n",4294967295,-7,3,false,3,1,[{"name":"n","size":2},["m",null]],{"Down":null},-5])";
  Sample expected;
  expected.id = "x\xC3\xA9\xF0\x9F\x98\x80";
  expected.label = "标签\n";
  expected.count = 4294967295u;
  expected.number = -7;
  expected.area = 3.0;
  expected.active = false;
  // The number in the text is a code, not the number in the enumerator's name: 3 is read as
  // Mode::five.
  expected.mode = Mode::five;
  expected.tab = Tab::local;
  // The first item is written as an object and the second as an array, so both forms of a nested
  // record are mixed in one list.
  expected.items = std::vector<Inner>{{"n", 2.0}, {"m", std::nullopt}};
  // The object text gives this as "Down" and the array text as {"Down":null}; both spellings mean
  // the same value.
  expected.lens = Lens::down;
  expected.stamp = -5;
  for (const std::string& text : {object, array}) {
    SCOPED_TRACE(text);
    const Result<Sample> from_text = read_text<Sample>(text);
    ASSERT_TRUE(from_text.ok()) << from_text.error();
    EXPECT_EQ(*from_text, expected);
    if (text == object) continue;  // 2.5e400 is beyond the argument parser
    const Result<Sample> from_value = read_value<Sample>(Json::parse(text));
    ASSERT_TRUE(from_value.ok()) << from_value.error();
    EXPECT_EQ(*from_value, expected);
  }
}

// Null leaves the optional without a value, whereas [] gives it a list with no elements. Code that
// treats the two alike would lose that difference.
TEST(CodecReadTest, NoneAndEmptyStayApart) {
  const Result<Sample> none = read_text<Sample>(R"({"id":"a","count":1,"active":true,"mode":1,"items":null,"tab":null})");
  ASSERT_TRUE(none.ok()) << none.error();
  EXPECT_FALSE(none->items.has_value());
  EXPECT_FALSE(none->tab.has_value());
  const Result<Sample> empty = read_text<Sample>(R"({"id":"a","count":1,"active":true,"mode":1,"items":[]})");
  ASSERT_TRUE(empty.ok()) << empty.error();
  ASSERT_TRUE(empty->items.has_value());
  EXPECT_TRUE(empty->items->empty());
}

// Json::parse keeps only the last "id", so the value road never sees the 5, which would be a type
// error. The text road refuses the same input as a duplicate field.
TEST(CodecReadTest, ArgumentRoadKeepsTheLastOfARepeatedKey) {
  const Json args = Json::parse(R"({"id":5,"id":"a","count":1,"active":true,"mode":1})");
  const Result<Sample> sample = read_value<Sample>(args);
  ASSERT_TRUE(sample.ok()) << sample.error();
  EXPECT_EQ(sample->id, "a");
}

// read_argument looks up one key by its exact name and reads that member along the value road.
// Failures are wrapped with the key and the command, and carry no position.
TEST(CodecReadTest, CommandArguments) {
  const Json args = Json::parse(R"({"newFlight":{"count":1},"tab":1,"maybe":null})");
  const Result<Sample> missing = read_argument<Sample>(args, "created_flight", "flight");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(),
            "invalid args `flight` for command `created_flight`: command created_flight missing required key flight");
  const Result<Sample> bad = read_argument<Sample>(args, "created_flight", "newFlight");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "invalid args `newFlight` for command `created_flight`: missing field `id`");
  const Result<Tab> tab = read_argument<Tab>(args, "remove_flight", "tab");
  ASSERT_TRUE(tab.ok());
  EXPECT_EQ(*tab, Tab::local);
  // An absent key is an error for a plain type but an empty result for an optional one, the same
  // result that an explicit null gives below.
  const Result<std::optional<Tab>> absent = read_argument<std::optional<Tab>>(args, "cmd", "other");
  ASSERT_TRUE(absent.ok());
  EXPECT_FALSE(absent->has_value());
  const Result<std::optional<std::string>> null = read_argument<std::optional<std::string>>(args, "cmd", "maybe");
  ASSERT_TRUE(null.ok());
  EXPECT_FALSE(null->has_value());
}

TEST(CodecReadTest, DefaultedFieldsAndFieldsLeftOutWhenNone) {
  const Result<Extras> defaulted = read_text<Extras>(R"({"Name":"n"})");
  ASSERT_TRUE(defaulted.ok()) << defaulted.error();
  EXPECT_TRUE(defaulted->tags.empty());
  // An empty Tags list is still written, while RltAlt is left out when it has no value.
  EXPECT_EQ(to_compact(*defaulted), R"({"Name":"n","Tags":[]})");
  Extras with_alt{"n", {"a"}, 12.5};
  EXPECT_EQ(to_compact(with_alt), R"({"Name":"n","Tags":["a"],"RltAlt":12.5})");
  const Result<Extras> short_array = read_value<Extras>(Json::parse(R"(["n"])"));
  ASSERT_FALSE(short_array.ok());
  // One element was given, yet the length is reported as 2: Tags falls back to its default in the
  // second place, and reading stops at the third.
  EXPECT_EQ(short_array.error(), "invalid length 2, expected struct Extras with 3 elements");
}

TEST(CodecReadTest, AnyJsonValue) {
  const Result<Json> value = read_text<Json>(R"( {"b":[1,-2,2.5,"x",null,true],"a":{},"b":false} )");
  ASSERT_TRUE(value.ok()) << value.error();
  // The later "b" replaces the whole array read before it, and the spaces around the document are
  // accepted.
  EXPECT_EQ(*value, Json::parse(R"({"a":{},"b":false})"));
  // Members come out sorted by key, 2.0 and 1e16 keep their float form, and é is written as plain
  // UTF-8 instead of an escape.
  EXPECT_EQ(to_compact(Json::parse(R"({"b":[1,-2,2.5,1e16,2.0],"a":"\u00e9"})")), R"({"a":"é","b":[1,-2,2.5,1e16,2.0]})");
}

TEST(CodecReadTest, OptionalRecordBeforeAValue) {
  const Result<std::optional<Inner>> none = read_text<std::optional<Inner>>(" null");
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
  const Result<std::optional<Inner>> some = read_text<std::optional<Inner>>(R"(["n",1])");
  ASSERT_TRUE(some.ok());
  // The first dereference opens the Result and the second the optional inside it.
  EXPECT_EQ(**some, (Inner{"n", 1.0}));
  struct Case {
    const char* text;
    const char* failure;
  };
  // A leading n commits the reader to null, so "nul" and "ni" fail as broken literals. Other input
  // is left to the record's own reader, which is why 5 is measured against struct Inner.
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"ni", "expected ident at line 1 column 2"},
      {"5", "invalid type: integer `5`, expected struct Inner at line 1 column 1"},
  };
  for (const Case& c : cases) {
    const Result<std::optional<Inner>> read = read_text<std::optional<Inner>>(c.text);
    ASSERT_FALSE(read.ok()) << c.text;
    EXPECT_EQ(read.error(), c.failure);
  }
}

TEST(CodecReadTest, FilesAreReadThroughTheBuffer) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "norva_codec_test";
  // Succeeds if the directory is still there from an earlier run, and opening with "wb" then
  // empties the old file.
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "sample.json";
  // Long enough to cross several buffer refills, with the failure on the last line.
  std::string text = "{\n";
  for (int i = 0; i < 2000; ++i) text += "  \"skip" + std::to_string(i) + "\": [1, \"two\", {\"3\": null}],\n";
  text += "  \"id\": \"a\", \"count\": 1, \"active\": true, \"mode\": 9\n}\n";
  {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(text.data(), 1, text.size(), out);
    // Closing flushes the buffered bytes to disk, which has to happen before the file is read
    // back.
    std::fclose(out);
  }
  Sample sample;
  Failure failure;
  ASSERT_FALSE(read_file_into(file, sample, failure));
  EXPECT_EQ(failure.kind, FailureKind::data);
  EXPECT_EQ(failure.text(), "invalid value: 9, expected one of: 1, 2, 3 at line 2003 column 1");
  // The same text read from memory must give the same position, so refilling the buffer may not
  // disturb the line and column counts.
  EXPECT_EQ(read_text<Sample>(text).error(), failure.text());

  // sample and failure are reused from the call above, so each failing read has to replace both
  // the kind and the text. An io failure shows the system's message with no line or column.
  ASSERT_FALSE(read_file_into(dir / "missing.json", sample, failure));
  EXPECT_EQ(failure.kind, FailureKind::io);
  EXPECT_EQ(failure.text(), "No such file or directory (os error 2)");

  std::FILE* out = std::fopen(file.c_str(), "wb");
  // The object stops after nine characters without its brace. The failure must be of kind eof,
  // which lets a caller tell a cut-off file from a malformed one.
  std::fputs("{\"id\":\"a\"", out);
  std::fclose(out);
  ASSERT_FALSE(read_file_into(file, sample, failure));
  EXPECT_EQ(failure.kind, FailureKind::eof);
  EXPECT_EQ(failure.text(), "EOF while parsing an object at line 1 column 9");
  std::filesystem::remove_all(dir);
}

TEST(CodecReadTest, ArgumentTextParsedByTheTextRoad) {
  // Numbers keep the reader's classes: -0 and integers beyond 64 bits are floats.
  const Result<Json> args = read_text<Json>(R"({"a":-0,"b":18446744073709551616,"c":-5,"c":7})");
  ASSERT_TRUE(args.ok());
  EXPECT_TRUE(args->at("a").is_number_float());
  // -0.0 == 0.0 is true, so only the sign bit shows that the minus survived. An integer could not
  // hold it, which is why -0 is read as a float.
  EXPECT_TRUE(std::signbit(args->at("a").get<double>()));
  EXPECT_TRUE(args->at("b").is_number_float());
  EXPECT_EQ(args->at("c"), 7);
  const Result<std::uint32_t> zero = read_value<std::uint32_t>(args->at("a"));
  ASSERT_FALSE(zero.ok());
  EXPECT_EQ(zero.error(), "invalid type: floating point `-0.0`, expected u32");
}

TEST(CodecReadTest, TwoValueCode) {
  struct Case {
    const char* text;
    int code;  // -1: fails
    const char* failure;
  };
  // 2 is a valid u8 and fails only the check for 0 or 1, whose message has no position. 1.5 and
  // 256 already fail while the number is read, so their messages include one.
  const Case cases[] = {
      {"1", 1, ""},
      {" 0", 0, ""},
      {"2", -1, "invalid value: 2, expected 0 or 1"},
      {"1.5", -1, "invalid type: floating point `1.5`, expected u8 at line 1 column 3"},
      {"256", -1, "invalid value: integer `256`, expected u8 at line 1 column 3"},
  };
  for (const Case& c : cases) {
    TextReader in(c.text);
    // Starts at a value that is neither 0 nor 1, so a successful call that forgot to store its
    // result would be noticed.
    std::uint8_t code = 9;
    const bool ok = parse_two_value_code(in, code);
    // The negative code in the table marks the cases that must fail, so this comparison covers
    // both outcomes. EXPECT lets the remaining cases run after a mismatch.
    EXPECT_EQ(ok, c.code >= 0) << c.text;
    if (ok) {
      EXPECT_EQ(code, c.code);
    } else {
      EXPECT_EQ(in.failure().text(), c.failure);
    }
  }
}

}  // namespace
}  // namespace norva::codec::testing
