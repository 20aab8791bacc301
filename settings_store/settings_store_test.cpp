/*
 * Checks how the settings store is filled and saved, using real files in a temporary folder. A
 * load takes the general record from settings.toml and the user part from settings.json, and the
 * two fail differently: a bad TOML file keeps the earlier record, while a bad JSON file fails the
 * load. Saving goes the other way, writes the user part alone and protects the sign-in token on
 * disk. The fixture gives each test a new store and sends the log to a file in that folder,
 * because several outcomes show only there.
 */
#include "settings_store/settings_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "config/codec/codec.h"
#include "handler/logger/logger.h"
#include "platform/token/token_protection.h"
#include "settings_store/lang.h"
#include "settings_store/settings_file.h"

namespace norva::settings_store {
namespace {

// A missing file reads as an empty string, so a log that was never written shows up as a failed
// search rather than an error here.
std::string read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Creates the parent folders first, because SetUp makes only the data folder. The temporary stream
// closes at the end of the statement, so a load that follows sees the whole text.
void write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The user_config table says "XX", a language no settings.json here uses, so a test can tell which
// source won.
const char* kToml = "language = \"CN\"\ntheme = \"Light\"\nsoftware = 1\noem_name_cn = \"甲\"\noem_name_en = \"A\"\n"
                    "show_help = true\n[user_config]\nlanguage = \"XX\"\ntheme = \"\"\nskip_login = false\n";

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running in parallel apart. Tests within one process share
    // the path, hence the removal before use.
    root_ = std::filesystem::temp_directory_path() / ("norva_settings_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    data_ = root_ / "data";
    resources_ = root_ / "res";
    std::filesystem::create_directories(data_);
    log_ = root_ / "norva.log";
    ASSERT_TRUE(handler::logger::set_destinations({.file = log_}).ok());
  }
  // The logger is detached from its file before the folder holding that file is removed.
  void TearDown() override {
    (void)handler::logger::set_destinations({});
    std::filesystem::remove_all(root_);
  }
  void save_user(const std::string& json) { write(user_settings_file(data_), json); }

  std::filesystem::path root_, data_, resources_, log_;
  SettingsStore store_;
};

// A valid TOML file alone is not enough: without settings.json the load fails and the record stays
// at its defaults.
TEST_F(Settings, FirstStartKeepsTheDefaultRecord) {
  write(settings_toml_path(resources_), kToml);
  const auto loaded = load_settings(store_, data_, resources_);
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error(), "No such file or directory (os error 2)");
  EXPECT_EQ(*current_settings(store_), SettingsConfig{});
}

TEST_F(Settings, LoadTakesTheTomlRecordWithTheFilesUserConfig) {
  write(settings_toml_path(resources_), kToml);
  save_user(R"({"language":"EN","theme":"Dark","skip_login":true})");
  ASSERT_TRUE(load_settings(store_, data_, resources_).ok());
  const auto settings = current_settings(store_);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->software, SoftwareKind::Tarvik);
  EXPECT_EQ(settings->show_help, true);
  ASSERT_TRUE(settings->user_config);
  EXPECT_EQ(settings->user_config->language, "EN") << "settings.json wins over the TOML table";
}

// The general record and the user part are updated independently. After a TOML failure the load
// still succeeds, software stays Tarvik from the first load, and the language follows
// settings.json from EN to CN.
TEST_F(Settings, ABrokenOrMissingTomlKeepsThePreviousRecord) {
  write(settings_toml_path(resources_), kToml);
  save_user(R"({"language":"EN","theme":"Dark","skip_login":false})");
  ASSERT_TRUE(load_settings(store_, data_, resources_).ok());
  // The first text is a syntax error; the second parses but lacks a required field, which yields
  // the "missing field" message checked at the end.
  const char* broken[] = {"language = \n", "language = \"CN\"\n"};
  for (const char* toml : broken) {
    SCOPED_TRACE(toml);
    write(settings_toml_path(resources_), toml);
    save_user(R"({"language":"CN","theme":"Dark","skip_login":false})");
    ASSERT_TRUE(load_settings(store_, data_, resources_).ok());
    const auto settings = current_settings(store_);
    EXPECT_EQ(settings->software, SoftwareKind::Tarvik);
    EXPECT_EQ(settings->user_config->language, "CN");
  }
  std::filesystem::remove(settings_toml_path(resources_));
  ASSERT_TRUE(load_settings(store_, data_, resources_).ok());
  EXPECT_EQ(current_settings(store_)->oem_name_cn, "甲");
  const std::string log = read(log_);
  EXPECT_NE(log.find("[ERROR][norva::handler::logger] 获取settings配置文件失败,报错信息"), std::string::npos) << log;
  EXPECT_NE(log.find("missing field `theme`"), std::string::npos) << log;
}

TEST_F(Settings, AnUnreadableSettingsFileChangesNothing) {
  write(settings_toml_path(resources_), kToml);
  // In order: empty, cut off, required fields absent, a byte order mark in front, and a number
  // where skip_login needs a boolean.
  const char* files[] = {"", "{", R"({"language":"CN"})", "\xEF\xBB\xBF{}", R"({"language":"CN","theme":"","skip_login":1})"};
  for (const char* file : files) {
    SCOPED_TRACE(file);
    save_user(file);
    EXPECT_FALSE(load_settings(store_, data_, resources_).ok());
    EXPECT_EQ(*current_settings(store_), SettingsConfig{});
  }
}

TEST_F(Settings, BusyStore) {
  save_user(R"({"language":"EN","theme":"Dark","skip_login":false})");
  {
    // The guard is held on the same thread that makes the calls below, so they have to give up at
    // once; waiting for the lock would never end. The load still reports success but stores
    // nothing, and reading returns an empty result.
    auto held = store_.hold();
    EXPECT_TRUE(load_settings(store_, data_, resources_).ok());
    EXPECT_FALSE(current_settings(store_));
  }
  EXPECT_EQ(*current_settings(store_), SettingsConfig{});
  const std::string log = read(log_);
  // The two messages differ only in the capital S, and the search is case-sensitive, so both have
  // to be present.
  EXPECT_NE(log.find("获取settings配置失败,报错信息operation would block"), std::string::npos) << log;
  EXPECT_NE(log.find("获取Settings配置失败,报错信息operation would block"), std::string::npos) << log;
}

// The values are positional, in the field order that the saved JSON shows: language, theme,
// skip_login, cc_engine_path, user_info, ignore_version.
UserConfig signed_in(const std::string& token) {
  return UserConfig{"CN", "Light", false, std::nullopt, UserInfo{9, "u", std::nullopt, std::nullopt, token, UserRole::User},
                    "1.2.0"};
}

TEST_F(Settings, SavedTokenIsProtectedAndReadsBack) {
  const std::string token = "plain-secret-token-123";
  ASSERT_TRUE(write_user_config_file(signed_in(token), data_).ok());
  const std::string file = read(user_settings_file(data_));
  EXPECT_EQ(file.find(token), std::string::npos) << file;
  EXPECT_NE(file.back(), '\n');
  EXPECT_EQ(file.substr(0, 20), "{\n  \"language\": \"CN\"");
  const auto back = read_user_config_file(data_);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(*back, signed_in(token));
  // read_text returns the token as stored, without unprotecting it. Four Base64 characters hold
  // three bytes, so this compares NVT; the marker's fourth byte falls in the next group.
  EXPECT_EQ(codec::read_text<UserConfig>(file)->user_info->token.substr(0, 4), "TlZU") << "marker NVT1 in Base64";
}

// Saving with a 40-byte key file must not fail: a new 32-byte key takes its place, and the token
// reads back with it.
TEST_F(Settings, TokenKeyFileOfTheWrongLengthIsReplacedWhenSaving) {
  write(platform::token_key_path(data_), std::string(40, 'k'));
  const std::string token = "plain-secret-token-123";
  ASSERT_TRUE(write_user_config_file(signed_in(token), data_).ok());
  EXPECT_EQ(std::filesystem::file_size(platform::token_key_path(data_)), 32U);
  EXPECT_EQ(read_user_config_file(data_)->user_info->token, token);
  const std::string log = read(log_);
  EXPECT_NE(log.find("[ERROR][norva::handler::logger] 令牌密钥文件" + platform::token_key_path(data_).string() +
                     "长度为40字节(应为32字节)，已拒绝使用，已生成新的密钥"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find(token), std::string::npos) << "the token never reaches the log";
}

// A token without the marker is accepted as it stands, so a hand-edited file works; the next save
// stores it protected.
TEST_F(Settings, PlainTokenWrittenByHandIsUsedAndProtectedAtTheNextSave) {
  save_user(R"({"language":"CN","theme":"Light","skip_login":false,"user_info":{"id":9,"token":"hand-token","role":0}})");
  write(settings_toml_path(resources_), kToml);
  ASSERT_TRUE(load_settings(store_, data_, resources_).ok());
  const auto settings = current_settings(store_);
  EXPECT_EQ(settings->user_config->user_info->token, "hand-token");
  ASSERT_TRUE(write_user_config_file(*settings->user_config, data_).ok());
  EXPECT_EQ(read(user_settings_file(data_)).find("hand-token"), std::string::npos);
  EXPECT_EQ(read_user_config_file(data_)->user_info->token, "hand-token");
}

TEST_F(Settings, SaveCreatesTheFolderChainAndReplacesTheFile) {
  ASSERT_FALSE(std::filesystem::exists(user_settings_folder(data_)));
  UserConfig first{"EN", "Dark", true, "", std::nullopt, std::nullopt};
  ASSERT_TRUE(write_user_config_file(first, data_).ok());
  UserConfig second{"CN", "Light", false, std::nullopt, std::nullopt, std::nullopt};
  ASSERT_TRUE(write_user_config_file(second, data_).ok());
  EXPECT_EQ(read(user_settings_file(data_)),
            "{\n  \"language\": \"CN\",\n  \"theme\": \"Light\",\n  \"skip_login\": false,\n  \"cc_engine_path\": null,\n"
            "  \"user_info\": null,\n  \"ignore_version\": null\n}");
  // A single entry means that saving leaves no temporary file or backup beside the settings.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(user_settings_folder(data_)), {}), 1);
}

// Only the exact text "EN" selects English; other case, spaces, unknown codes and the empty string
// all fall back to Chinese. A set refused while the lock is held leaves the language as it was.
TEST(Lang, CodesAndBusyLock) {
  EXPECT_EQ(language_from_text("EN"), Language::English);
  for (const char* other : {"CN", "en", "English", "", "JP", " EN"}) {
    EXPECT_EQ(language_from_text(other), Language::Chinese) << other;
  }
  Lang lang;
  EXPECT_TRUE(lang.try_set(Language::English));
  {
    auto held = lang.hold();
    EXPECT_FALSE(lang.try_set(Language::Chinese));
  }
  EXPECT_EQ(lang.get(), Language::English);
}

}  // namespace
}  // namespace norva::settings_store
