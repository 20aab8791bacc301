/*
 * Pins which JSON texts read as a UserConfig, with the exact failure texts, and how the record is
 * written. Each reading case goes through check_roads with an outcome for each of two roads,
 * usually the same one. The writing test starts from the smallest valid record, fills in the
 * optional parts and reads the result back.
 */
#include "config/settings/user_config.h"

#include <gtest/gtest.h>

#include "config/codec/road_cases_test.h"

namespace norva {
namespace {

using codec::Json;
using codec::testing::both;
using codec::testing::check_roads;
using codec::testing::kReads;

// The argument is pasted in as raw JSON, so a case can pass an object, an array or a bare number.
// The keys around it are valid, which leaves the account as the only source of a failure.
std::string with_user(const std::string& user_info) {
  return R"({"language":"CN","theme":"Light","skip_login":false,"user_info":)" + user_info + "}";
}

TEST(UserConfig, ReadingRoads) {
  // Entries in plain braces have a separate outcome for each road. A repeated key reads on the
  // first and fails on the second, even if its earlier value was null. Seven array values fail on
  // both, with different texts. An object may omit its optional keys, but an array needs all six
  // places filled. Role 7 fits u8 and fails against the known codes, while 300 and -1 fail on the
  // u8 range.
  check_roads<UserConfig>({
      both("three required keys", R"({"language":"CN","theme":"Dark","skip_login":true})", kReads),
      both("an extra key of any kind", R"({"language":"","theme":"","skip_login":false,"x":[{"y":1}]})", kReads),
      both("skip_login as a string", R"({"language":"CN","theme":"Dark","skip_login":"false"})",
           "invalid type: string \"false\", expected a boolean"),
      both("language as a number", R"({"language":1})", "invalid type: integer `1`, expected a string"),
      both("skip_login missing", R"({"language":"CN","theme":"Dark"})", "missing field `skip_login`"),
      {"theme twice", R"({"language":"CN","theme":"Dark","theme":"Light","skip_login":true})", kReads,
       "duplicate field `theme`"},
      {"duplicate after null", R"({"language":"CN","theme":"D","skip_login":true,"user_info":null,"user_info":null})",
       kReads, "duplicate field `user_info`"},
      both("array of five", R"(["CN","Dark",true,null,null])", "invalid length 5, expected struct UserConfig with 6 elements"),
      both("array of six", R"(["CN","Dark",true,null,null,null])", kReads),
      {"array of seven", R"(["CN","Dark",true,null,null,null,null])", "invalid length 7, expected fewer elements in array",
       "trailing characters"},
      both("null", "null", "invalid type: null, expected struct UserConfig"),
      both("user_info without token", with_user(R"({"id":1,"role":0})"), "missing field `token`"),
      both("user_info with extra keys", with_user(R"({"id":1,"token":"t","role":6,"avatar":"x","vip":{"a":1}})"), kReads),
      both("role 7", with_user(R"({"id":1,"token":"t","role":7})"),
           "invalid value: 7, expected one of: 0, 1, 2, 3, 4, 5, 6"),
      both("role 300", with_user(R"({"id":1,"token":"t","role":300})"), "invalid value: integer `300`, expected u8"),
      both("role -1", with_user(R"({"id":1,"token":"t","role":-1})"), "invalid value: integer `-1`, expected u8"),
      both("negative id", with_user(R"({"id":-1,"token":"t","role":0})"), "invalid value: integer `-1`, expected u64"),
      both("user_info a number", with_user("5"), "invalid type: integer `5`, expected struct UserInfo"),
      both("user_info array of five", with_user(R"([1,null,null,null,"t"])"),
           "invalid length 5, expected struct UserInfo with 6 elements"),
  });
}

TEST(UserConfig, WrittenForms) {
  const auto minimal = codec::read_value<UserConfig>(Json::parse(R"({"language":"EN","theme":"Dark","skip_login":true})"));
  ASSERT_TRUE(minimal.ok());
  // The three keys that were not given come out as null and are not dropped.
  EXPECT_EQ(codec::to_compact(*minimal),
            R"({"language":"EN","theme":"Dark","skip_login":true,"cc_engine_path":null,"user_info":null,"ignore_version":null})");
  UserConfig full = *minimal;
  // An empty path is not the same as none: the last check below expects it back as a present,
  // empty string.
  full.cc_engine_path = "";
  full.user_info = UserInfo{42, "li", std::nullopt, "+86 1", "tok", UserRole::AfterSales};
  EXPECT_EQ(codec::to_indented(full), codec::testing::golden_text("testdata/settings_indented.json", codec::to_indented(full)));
  const auto back = codec::read_text<UserConfig>(codec::to_indented(full));
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(*back, full);
  EXPECT_EQ(back->cc_engine_path, std::optional<std::string>(""));
}

}  // namespace
}  // namespace norva
