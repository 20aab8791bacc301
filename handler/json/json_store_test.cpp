/*
 * Exercises the record store against a real folder in the temp directory: how files are named, how
 * adding differs from editing, and what reading leaves out. Each test starts with an empty data
 * folder, so the store itself has to create userData and the folders below it.
 */
#include "handler/json/json_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace norva::handler::json_store {
namespace {

class JsonStore : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = std::filesystem::temp_directory_path() / ("norva_json_store_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data_);
    std::filesystem::create_directories(data_);
  }
  void TearDown() override { std::filesystem::remove_all(data_); }
  std::filesystem::path data_;
};

JsonRecord flight(std::string id) {
  FlightInfo f;
  f.id = std::move(id);
  return JsonRecord{f};
}

// Creation times at the edges, a negative one and the largest 64-bit unsigned one, must appear in
// the name digit for digit.
TEST_F(JsonStore, FileNames) {
  ProjectInfo project;
  project.id = "ignored";
  project.createTime = -812;
  WayLineMission route;
  route.createTime = 18446744073709551615ull;
  EXPECT_EQ(*stored_file_name(JsonRecord{project}), "-812.json");
  EXPECT_EQ(*stored_file_name(JsonRecord{route}), "18446744073709551615.json");
  EXPECT_EQ(*stored_file_name(flight("05.06_F001")), "05.06_F001.json");
  // The NUL case passes its length of 3, since a plain literal would stop at the NUL and become
  // the valid id "a".
  for (const std::string bad : {std::string(""), std::string("."), std::string(".."), std::string("a/b"),
                                std::string("a\\b"), std::string("c:"), std::string("a\0b", 3), std::string("../x")}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(stored_file_name(flight(bad)).ok());
    EXPECT_FALSE(add_json_record(flight(bad), data_).ok());
  }
  // An empty id would have produced the name ".json".
  EXPECT_FALSE(std::filesystem::exists(kind_folder(data_, 0) / ".json"));
}

// The first edit fails because the projects folder is missing. After the add, the edit keeps
// createTime 812 and so replaces 812.json, leaving one record with the new label.
TEST_F(JsonStore, AddCreatesFoldersEditDoesNot) {
  ProjectInfo project;
  project.createTime = 812;
  const auto edited = edit_json_record(JsonRecord{project}, data_);
  ASSERT_FALSE(edited.ok());
  EXPECT_EQ(edited.error(), "No such file or directory (os error 2)");
  ASSERT_TRUE(add_json_record(JsonRecord{project}, data_).ok());
  project.label = "second";
  ASSERT_TRUE(edit_json_record(JsonRecord{project}, data_).ok());
  const auto records = read_user_data_json(1, data_);
  ASSERT_TRUE(records.ok()) << records.error();
  ASSERT_EQ(records->size(), 1u);
  EXPECT_EQ(std::get<ProjectInfo>((*records)[0].record).label, "second");
}

// Only 5.json may be read; following link.json would return the same route twice.
TEST_F(JsonStore, ReadingSkipsFoldersLinksAndTemporaries) {
  WayLineMission route;
  route.createTime = 5;
  ASSERT_TRUE(add_json_record(JsonRecord{route}, data_).ok());
  const auto folder = kind_folder(data_, 2);
  std::filesystem::create_directories(folder / "sub");
  std::filesystem::create_symlink(folder / "5.json", folder / "link.json");
  std::ofstream(folder / "6.json.1-0.norva-tmp") << "{";
  const auto records = read_user_data_json(2, data_);
  ASSERT_TRUE(records.ok());
  EXPECT_EQ(records->size(), 1u);
  // Only a route was added, so userData exists but its flights folder does not.
  EXPECT_FALSE(read_user_data_json(0, data_).ok()) << "no flights folder yet";
  // The first 12 characters show the compact form, with no spaces, and the envelope key "C" around
  // a route.
  EXPECT_EQ(serialize_json_records(*records).substr(0, 12), R"([{"C":{"id":)");
}

}  // namespace
}  // namespace norva::handler::json_store
