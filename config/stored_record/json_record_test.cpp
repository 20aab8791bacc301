/*
 * Checks reading a single record from a file and writing several as one array of tagged envelopes.
 * Reading cases put their content into a temporary folder, read it under a numeric kind and
 * compare the whole failure text, position included. The envelope test stays in memory and
 * compares pieces of the text.
 */
#include "config/stored_record/json_record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace norva {
namespace {

class ParseJsonRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("norva_json_record_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The counter gives each call a new name, f0.json, then f1.json. The stream is a temporary that
  // closes at the end of its statement, so the content is written out before the path is returned.
  std::filesystem::path file(const std::string& content) {
    const auto path = dir_ / ("f" + std::to_string(count_++) + ".json");
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::filesystem::path dir_;
  int count_ = 0;
};

const std::string kProject =
    R"({"id":"p","label":"L","address":"A","createTime":812,"desc":"D","split":false,"length":1,"width":2})";

TEST_F(ParseJsonRecord, Outcomes) {
  struct Case {
    const char* what;
    std::string content;
    std::uint32_t kind;
    std::string error;  // empty: reads
  };
  // A missing key is known only when the object closes, so the column is that of the last brace:
  // 99 for kProject, 76 for the text without desc and width. Of those two, desc is named, being
  // the earlier field.
  const Case cases[] = {
      {"project", kProject, 1, ""},
      {"project then blank lines", kProject + "\n\r\n\t \n", 1, ""},
      {"empty file", "", 1, "EOF while parsing a value at line 1 column 0"},
      {"byte-order mark", "\xEF\xBB\xBF" + kProject, 1, "expected value at line 1 column 1"},
      {"second object", kProject + "\n{}", 1, "trailing characters at line 2 column 1"},
      {"desc and width missing", R"({"id":"p","label":"L","address":"A","createTime":1,"split":false,"length":1})", 1,
       "missing field `desc` at line 1 column 76"},
      {"path twice", kProject.substr(0, kProject.size() - 1) + R"(,"path":null,"path":"x"})", 1,
       "duplicate field `path` at line 1 column 118"},
      {"fourteen values", R"(["p","L","A",1,"D",false,1,2,null,null,null,null,null,null])", 1,
       "invalid length 14, expected struct ProjectInfo with 15 elements at line 1 column 59"},
      {"a project read as a flight", kProject, 0, "missing field `size` at line 1 column 99"},
      {"kind 3", kProject, 3, "json类型错误"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    const auto read = parse_json_record(file(test.content), test.kind);
    if (test.error.empty()) {
      EXPECT_TRUE(read.ok()) << read.error();
    } else {
      EXPECT_EQ(read.ok() ? "(read)" : read.error(), test.error);
    }
  }
  EXPECT_EQ(parse_json_record(dir_ / "missing.json", 1).error(), "No such file or directory (os error 2)");
  // Shows that the kind is checked before the file is opened; the other order would give the
  // system's text here too.
  EXPECT_EQ(parse_json_record(dir_ / "missing.json", 3).error(), "json类型错误");
}

TEST(JsonRecordEnvelope, CompactArray) {
  ProjectInfo project;
  project.id = "p";
  WayLineMission route;
  route.name = "r";
  const std::string list = serialize_json_records({JsonRecord{project}, JsonRecord{route}, JsonRecord{FlightInfo{}}});
  // These 13 characters end at the quote that opens the id.
  EXPECT_EQ(list.substr(0, 13), R"([{"B":{"id":")");
  // Of the two closing braces, one ends the record and one its envelope.
  EXPECT_NE(list.find(R"(}},{"C":{"id":0,"path":"",)"), std::string::npos) << list;
  EXPECT_NE(list.find(R"(,"cameraInfo":null,)"), std::string::npos) << list;
  EXPECT_NE(list.find(R"(}},{"A":{"id":"",)"), std::string::npos) << list;
  EXPECT_EQ(list.find_first_of(" \n"), std::string::npos);
  EXPECT_EQ(serialize_json_records({}), "[]");
}

}  // namespace
}  // namespace norva
