// The local record store through norva-invoke: file names, replacement, the folder reader over
// good and bad files, and the stored files as python's json reads them.
#include <gtest/gtest.h>

#include <set>

#include "tests/integration/store/invoke_session.h"

namespace norva::testing {
namespace {

using nlohmann::json;

// `create_time` is signed here because a test stores a project at -5, whereas `route` takes an
// unsigned value.
json project(const std::string& id, std::int64_t create_time) {
  return {{"id", id},      {"label", "L"}, {"address", "A"}, {"createTime", create_time},
          {"desc", "D"},   {"split", false}, {"length", 1},  {"width", 2}};
}

json route(std::uint64_t create_time) {
  return {{"id", 5}, {"path", "/p"}, {"name", "r"}, {"createTime", create_time}, {"missionType", 2}};
}

TEST(RecordStore, FilesAreNamedByCreateTimeAndReplaced) {
  InvokeSession s("norva_store_names");
  // The order counts. The route edit comes first, while no route has been stored, and the later
  // `add_wayline_json` with the same createTime creates the file that the edit could not find.
  const auto run = s.run({
      InvokeSession::call("edit_wayline_json", {{"info", route(77)}}),
      InvokeSession::call("add_pro_json", {{"info", project("first", 812)}}),
      InvokeSession::call("add_pro_json", {{"info", project("second", 812)}}),
      InvokeSession::call("add_wayline_json", {{"info", route(77)}}),
      InvokeSession::call("edit_pro_json", {{"info", project("third", -5)}}),
  });
  // Editing a route needs an existing file and fails without one. Editing a project does not: the
  // fifth call stores createTime -5, which was never added, and succeeds.
  EXPECT_EQ(run.replies.at(1)["ok"], false);
  EXPECT_EQ(run.replies.at(1)["value"], "No such file or directory (os error 2)");
  for (int n = 2; n <= 5; ++n) EXPECT_EQ(run.replies.at(n)["value"], nullptr) << n;
  const auto projects = s.data() / "userData" / "projects";
  // Three project calls leave two files, because both adds use 812 and share 812.json, while the
  // edit makes -5.json.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(projects), {}), 2);
  EXPECT_EQ(python_reads(projects / "812.json")["id"], "second");
  EXPECT_EQ(python_reads(projects / "-5.json")["id"], "third");
  EXPECT_TRUE(std::filesystem::exists(s.data() / "userData" / "waylines" / "77.json"));

  // A second start lists the routes from disk. The failed edit must have left no entry, so the
  // single one comes from the add.
  const auto listed = s.run({InvokeSession::call("read_json", {{"jsonType", 2}})});
  ASSERT_EQ(listed.replies.at(1)["value"].size(), 1u);
  // Each listed record is wrapped in an object with one key for its kind: `C` for these routes,
  // `B` for the projects read in a later test.
  EXPECT_EQ(listed.replies.at(1)["value"][0]["C"]["createTime"], 77);
}

TEST(RecordStore, StoredFilesReadBackInPython) {
  InvokeSession s("norva_store_python");
  json full = project("p", 812);
  full["polygon"] = {1.5, 2};
  full["subPolygon"] = {{{"localFlight", {"f"}}, {"polys", {{0, 0.25}}}}, nullptr};
  // The second entry is given as an array of two nulls rather than an object. It is accepted by
  // position and is expected back as an object whose two named fields are null.
  full["subPolygon"][1] = json::array({nullptr, nullptr});
  json mission = route(99);
  mission["waylineConfig"] = {{"margin", 10},           {"speed", 8},  {"headingOverlapRate", 80},
                              {"lateralOverlapRate", 70}, {"angle", 0}, {"height", 100},
                              {"groundResolution", 2.5}};
  const auto run = s.run({InvokeSession::call("add_pro_json", {{"info", full}}),
                          InvokeSession::call("add_wayline_json", {{"info", mission}})});
  // If the save failed there would be no file to read, so the test stops here.
  ASSERT_EQ(run.replies.at(1)["value"], nullptr);
  const auto project_file = s.data() / "userData" / "projects" / "812.json";
  const std::string text = read_text(project_file);
  EXPECT_NE(text.back(), '\n');
  // The whole number 2 is sent but 2.0 is stored: polygon values are written as floating point,
  // one per line, at a four-space indent.
  EXPECT_NE(text.find("\n  \"polygon\": [\n    1.5,\n    2.0\n  ],"), std::string::npos) << text;
  const json back = python_reads(project_file);
  EXPECT_EQ(back["polygon"], json({1.5, 2.0}));
  EXPECT_EQ(back["subPolygon"][1], json({{"localFlight", nullptr}, {"polys", nullptr}}));
  // Fields that were not sent are written as null and not left out. The project is sent with ten
  // keys and stored with fifteen.
  EXPECT_EQ(back["isActive"], nullptr);
  EXPECT_EQ(back.size(), 15u);
  const json route_back = python_reads(s.data() / "userData" / "waylines" / "99.json");
  EXPECT_EQ(route_back["waylineConfig"]["headingOverlapRate"], 80.0);
  // The same rule holds for nested records: seven config keys are sent and thirteen stored, and
  // the route around them grows from six keys to nineteen.
  EXPECT_EQ(route_back["waylineConfig"].size(), 13u);
  EXPECT_EQ(route_back.size(), 19u);
}

TEST(RecordStore, ReadJsonOverGoodAndBadFiles) {
  InvokeSession s("norva_store_read");
  // The fixture tree is copied before the first start, while the data folder has no `userData`
  // yet, so the records read below are exactly those of the fixtures.
  std::filesystem::copy(s.fixtures() / "store" / "userData", s.data() / "userData",
                        std::filesystem::copy_options::recursive);
  // Types 7 and 0 match no record kind that holds files here. Both are answered with an empty
  // array, so the page sees no error and the trouble shows only in the log.
  const auto run = s.run({InvokeSession::call("read_json", {{"jsonType", 1}}),
                          InvokeSession::call("read_json", {{"jsonType", 7}}),
                          InvokeSession::call("read_json", {{"jsonType", 0}})});
  const json& projects = run.replies.at(1)["value"];
  ASSERT_EQ(projects.size(), 2u) << projects;
  // A set, because the order in which a folder is read is not fixed.
  std::set<std::string> ids;
  for (const json& envelope : projects) ids.insert(envelope["B"]["id"].get<std::string>());
  EXPECT_EQ(ids, (std::set<std::string>{"p-1", "p-2"}));
  EXPECT_EQ(run.replies.at(2)["value"], json::array());
  EXPECT_EQ(run.replies.at(3)["value"], json::array());

  const std::string log = s.log();
  const std::string projects_dir = (s.data() / "userData" / "projects").string();
  struct Bad {
    const char* file;
    const char* error;
  };
  const Bad bad[] = {{"malformed.json", "expected value at line 2 column 12"},
                     {"empty.json", "EOF while parsing a value at line 1 column 0"},
                     {"bom.json", "expected value at line 1 column 1"},
                     {"trailing.json", "trailing characters at line 2 column 1"}};
  // The expected line is built whole, from the level to the newline, so path and error text must
  // match exactly, with nothing after them.
  for (const Bad& b : bad) {
    const std::string line =
        "[ERROR][norva::handler::logger] 读取json文件失败,path:" + projects_dir + "/" + b.file + ",报错信息" + b.error + "\n";
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
  }
  // This searches the entire log, paths included, so neither the session name nor a fixture that
  // gets logged may contain "sub".
  EXPECT_EQ(log.find("sub"), std::string::npos) << "the sub-folder is skipped without a line";
  EXPECT_NE(log.find("读取json文件失败,path:" + (s.data() / "userData" / "loose.json").string() + ",报错信息json类型错误"),
            std::string::npos);
  EXPECT_NE(log.find("读取项目json文件,报错信息:json_type为0,No such file or directory (os error 2)"), std::string::npos);
  // Five lines are expected: the four bad project files plus loose.json. The line for type 0 has
  // different wording and is not counted. This also proves that the good files log no failure.
  std::size_t bad_lines = 0;
  for (std::size_t at = 0; (at = log.find("读取json文件失败", at)) != std::string::npos; ++at) ++bad_lines;
  EXPECT_EQ(bad_lines, 5u) << log;
}

TEST(RecordStore, RefusedRecordsWriteNothing) {
  InvokeSession s("norva_store_refused");
  // Each record breaks a different rule: a `missionType` of 6 where 0 to 5 are allowed, a config
  // object with none of its fields, and a project with nothing but an id.
  json broken = route(1);
  broken["missionType"] = 6;
  json config = route(2);
  config["waylineConfig"] = json::object();
  const auto run = s.run({InvokeSession::call("add_wayline_json", {{"info", broken}}),
                          InvokeSession::call("add_wayline_json", {{"info", config}}),
                          InvokeSession::call("add_pro_json", {{"info", {{"id", "x"}}}})});
  EXPECT_EQ(run.replies.at(1)["value"],
            "invalid args `info` for command `add_wayline_json`: invalid value: 6, expected one of: 0, 1, 2, 3, 4, 5");
  EXPECT_EQ(run.replies.at(2)["value"],
            "invalid args `info` for command `add_wayline_json`: data did not match any variant of untagged enum "
            "WayLineConfig");
  EXPECT_EQ(run.replies.at(3)["value"], "invalid args `info` for command `add_pro_json`: missing field `label`");
  // Not even the folder may exist: the arguments are refused before the store is reached, so a bad
  // record has no effect on disk.
  EXPECT_FALSE(std::filesystem::exists(s.data() / "userData"));
}

TEST(RecordStore, AProjectThatCannotBeStoredAnswersItsError) {
  InvokeSession s("norva_store_blocked");
  std::filesystem::create_directories(s.data() / "userData");
  // A plain file takes the place of the projects folder, so no path below it can be created.
  // Unlike a permission bit, this also blocks a test that runs as root.
  std::FILE* blocker = std::fopen((s.data() / "userData" / "projects").c_str(), "w");
  std::fclose(blocker);
  const auto run = s.run({InvokeSession::call("add_pro_json", {{"info", project("p", 1)}}),
                          InvokeSession::call("edit_pro_json", {{"info", project("p", 1)}})});
  EXPECT_EQ(run.replies.at(1)["ok"], false);
  EXPECT_EQ(run.replies.at(2)["ok"], false);
  // Only the edit has its error text checked, here and in the log. For the add, the test asks just
  // for a failed reply and a log line with its own prefix.
  EXPECT_EQ(run.replies.at(2)["value"], "Not a directory (os error 20)");
  const std::string log = s.log();
  EXPECT_NE(log.find("添加项目json文件失败,报错信息"), std::string::npos) << log;
  EXPECT_NE(log.find("编辑项目json文件失败,报错信息Not a directory (os error 20)"), std::string::npos) << log;
}

}  // namespace
}  // namespace norva::testing
