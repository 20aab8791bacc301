/*
 * Checks the written bytes through two routes: whole records and containers through to_compact and
 * to_indented, and single texts through append_json_string. The golden sample gathers awkward
 * values, and the last test reads both forms back to compare them with the record they came from.
 */
#include "config/codec/writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "config/codec/codec.h"
#include "config/codec/sample_records_test.h"

namespace norva::codec::testing {
namespace {

std::string read_golden(const std::string& name) {
  // Binary mode keeps line ends as stored. A file that cannot be opened yields an empty string, so
  // the comparison fails without an exception.
  std::ifstream in("testdata/" + name, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

Sample golden_sample() {
  Sample s;
  s.id = "航线-1 \"q\" back\\slash/ tab\t nl\n cr\r bs\b ff\f bell\x07 us\x1f del\x7f";
  s.label = std::nullopt;
  s.count = 4294967295u;
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, and the minus sign is
  // not part of the literal.
  s.number = -2147483647 - 1;
  s.area = 30.0;
  s.active = true;
  s.mode = Mode::three;
  s.tab = Tab::camera;
  s.items = std::vector<Inner>{{"bad \xFF\xC3 utf8 \xE6\x97", 1e16}, {"", 1.5e-7}, {"中", std::nullopt}};
  s.lens = Lens::front;
  s.stamp = std::nullopt;
  return s;
}

TEST(WriterTest, CompactAndIndentedMatchGoldenFiles) {
  const Sample sample = golden_sample();
  EXPECT_EQ(to_compact(sample), read_golden("sample_compact.json"));
  EXPECT_EQ(to_indented(sample), read_golden("sample_indented.json"));
}

TEST(WriterTest, EmptyContainersAndNesting) {
  Sample s;
  s.items = std::vector<Inner>{};
  const std::string indented = to_indented(s);
  EXPECT_NE(indented.find("\n  \"items\": [],\n"), std::string::npos) << indented;
  EXPECT_EQ(to_indented(std::vector<std::vector<int>>{{}, {1}}), "[\n  [],\n  [\n    1\n  ]\n]");
  EXPECT_EQ(to_compact(std::vector<std::vector<int>>{{}, {1}}), "[[],[1]]");
  EXPECT_EQ(to_indented(Json::object()), "{}");
  EXPECT_EQ(to_indented(Json::parse(R"({"a":{"b":[]}})")), "{\n  \"a\": {\n    \"b\": []\n  }\n}");
}

TEST(WriterTest, InvalidUtf8IsReplacedPerIllFormedSequence) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::string r = "\xEF\xBF\xBD";
  // The literal "\xE6\x97" "a" is split because a hex escape takes in every hex digit after it, so
  // the letter would join the escape.
  const Case cases[] = {
      {"\xFF", r},
      {"a\xC3", "a" + r},
      {"\xE6\x97", r},                 // a cut three-byte sequence is one replacement
      {"\xE6\x97" "a", r + "a"},
      {"\xED\xA0\x80", r + r + r},     // an encoded surrogate is three bad bytes
      {"\xC0\xAF", r + r},             // overlong
      {"\xF4\x90\x80\x80", r + r + r + r},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    std::string out;
    append_json_string(out, c.in);
    EXPECT_EQ(out, "\"" + c.out + "\"");
  }
}

TEST(WriterTest, WrittenTextReadsBackThroughTheTextRoad) {
  Sample sample = golden_sample();
  // The original name holds invalid bytes, which are written as U+FFFD and so could not read back
  // equal.
  sample.items->at(0).name = "valid again";
  for (const std::string& text : {to_compact(sample), to_indented(sample)}) {
    Sample expected = sample;
    expected.stamp = std::nullopt;  // written "Stamp", read "stamp"
    const Result<Sample> back = read_text<Sample>(text);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, expected);
  }
}

}  // namespace
}  // namespace norva::codec::testing
