/*
 * Follows a TOML document into a SettingsConfig and the record out again as compact JSON and as
 * diagnostic text. A table of documents pins which ones read and the exact failure text of the
 * others, including rules that come from the nested user configuration. The remaining tests look
 * at the place named in syntax errors, at key order and nulls in the JSON, and at the masked
 * token.
 */
#include "config/settings/settings_config.h"

#include <gtest/gtest.h>

#include "config/codec/codec.h"

namespace norva {
namespace {

// The keys that have no optional to fall back on. Cases append to this text, so it ends with a
// line break and opens no table: a key added after a `[table]` header would belong to that table.
const std::string kRequired = "language = \"CN\"\ntheme = \"Light\"\nsoftware = 0\noem_name_cn = \"诺瓦\"\noem_name_en = \"Norva\"\n";

TEST(SettingsToml, Reading) {
  struct Case {
    const char* what;
    std::string toml;
    std::string error;  // empty: reads
  };
  // Some failing documents also lack required keys, such as the bare `software = 3`: the bad value
  // is reported ahead of the absent keys. A code is first checked to fit u8, so 256 and -1 fail
  // there, while 3 fits and fails against the list of codes. A date is reported as a map because
  // the TOML conversion wraps it in an object.
  const Case cases[] = {
      {"the five required keys", kRequired, ""},
      {"unknown keys of any kind", kRequired + "extra = 1979-05-27\nother = [1, \"a\"]\n[more]\nx = 1\n", ""},
      {"oem_name_en missing", "language = \"CN\"\ntheme = \"\"\nsoftware = 1\noem_name_cn = \"\"\n",
       "missing field `oem_name_en`"},
      {"language and software missing", "theme = \"\"\noem_name_cn = \"\"\noem_name_en = \"\"\n",
       "missing field `language`"},
      {"software 3", "software = 3\n", "invalid value: 3, expected one of: 0, 1, 2"},
      {"software 256", "software = 256\n", "invalid value: integer `256`, expected u8"},
      {"software -1", "software = -1\n", "invalid value: integer `-1`, expected u8"},
      {"software as text", "software = \"2\"\n", "invalid type: string \"2\", expected u8"},
      {"switch as text", kRequired + "show_help = \"true\"\n", "invalid type: string \"true\", expected a boolean"},
      {"language as a number", "language = 1\n", "invalid type: integer `1`, expected a string"},
      {"language as a date", "language = 1979-05-27\n", "invalid type: map, expected a string"},
      {"user_config breaking its rules", kRequired + "[user_config]\nlanguage = \"EN\"\ntheme = \"\"\n",
       "missing field `skip_login`"},
      {"user_info role 7",
       kRequired + "[user_config]\nlanguage = \"EN\"\ntheme = \"\"\nskip_login = false\n[user_config.user_info]\n"
                   "id = 1\ntoken = \"t\"\nrole = 7\n",
       "invalid value: 7, expected one of: 0, 1, 2, 3, 4, 5, 6"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    const auto read = parse_settings_toml(test.toml);
    if (test.error.empty()) {
      EXPECT_TRUE(read.ok()) << read.error();
    } else {
      // An unexpected success is compared as "(read)", so error() is asked only of a failed
      // result.
      EXPECT_EQ(read.ok() ? "(read)" : read.error(), test.error);
    }
  }
}

TEST(SettingsToml, SyntaxErrorsNameTheirPlace) {
  // The value is missing on the second line. The column is left open, as toml++ decides where it
  // stops.
  const auto read = parse_settings_toml("language = \"CN\"\ntheme = \n");
  ASSERT_FALSE(read.ok());
  EXPECT_NE(read.error().find(" at line 2 column "), std::string::npos) << read.error();
}

TEST(SettingsToml, ValuesAndCompactForm) {
  const auto read = parse_settings_toml("language = \"EN\"\ntheme = \"Dark\"\nsoftware = 2\noem_name_cn = \"诺瓦\"\n"
                                        "oem_name_en = \"Norva\"\nshow_help = false\nshow_about = true\n");
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->software, SoftwareKind::Dji);
  // Keys follow the field list and not the document, which gives oem_name_cn before show_help.
  // Absent switches are written as null, so they stay distinct from false.
  EXPECT_EQ(codec::to_compact(*read),
            R"({"user_config":null,"language":"EN","theme":"Dark","software":2,"create_mrk":null,"show_puzzle":null,)"
            R"("show_wayline":null,"show_posing":null,"show_accurate_surface":null,"show_vertical":null,)"
            R"("show_scale_tools":null,"show_calculator":null,"show_arrange":null,"show_metadata":null,)"
            R"("show_convert_opt":null,"show_setup_engine":null,"show_mark_parser":null,"show_contact":null,)"
            R"("show_feedback":null,"show_help":false,"show_about":true,"oem":null,"oem_name_cn":"诺瓦",)"
            R"("oem_name_en":"Norva"})");
  // The expected prefix is 76 characters long, ending at the comma after create_mrk.
  EXPECT_EQ(codec::to_compact(SettingsConfig{}).substr(0, 76),
            R"({"user_config":null,"language":"","theme":"","software":0,"create_mrk":null,)");
}

TEST(SettingsDebugText, MasksTheToken) {
  SettingsConfig settings;
  settings.user_config = UserConfig{"CN", "Light", false, std::nullopt,
                                    UserInfo{7, "wang", std::nullopt, std::nullopt, "secret-token", UserRole::Admin},
                                    std::nullopt};
  const std::string text = settings_debug_text(settings);
  EXPECT_EQ(text.find("secret-token"), std::string::npos) << text;
  EXPECT_NE(text.find("token: \"******\""), std::string::npos) << text;
  EXPECT_NE(text.find("role: Admin"), std::string::npos) << text;
  EXPECT_NE(text.find("software: Common"), std::string::npos) << text;
  EXPECT_NE(text.find("email: None"), std::string::npos) << text;
}

}  // namespace
}  // namespace norva
