// The settings through norva-invoke: saved, read back after a restart, the token never on disk or
// in the log in plain, the language and skip_login across starts, a broken Settings.toml.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/integration/store/invoke_session.h"

namespace norva::testing {
namespace {

using nlohmann::json;

const std::string kToken = "bearer-token-3c1d0e99";

// Without `signed_in` the record has no `user_info` key at all. The `vip` key is an extra one that
// the tests expect to be dropped, not returned.
json user_config(bool skip_login, bool signed_in, const std::string& language = "CN") {
  json config = {{"language", language}, {"theme", "Light"}, {"skip_login", skip_login}};
  if (signed_in) config["user_info"] = {{"id", 42}, {"username", "li"}, {"token", kToken}, {"role", 3}, {"vip", true}};
  return config;
}

// Every file under `folder` whose bytes hold `needle`.
std::vector<std::string> files_holding(const std::filesystem::path& folder, const std::string& needle) {
  // Files are compared as raw bytes, so the search covers the log and the key file as well as the
  // JSON records.
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && read_text(entry.path()).find(needle) != std::string::npos) {
      found.push_back(entry.path().string());
    }
  }
  return found;
}

std::filesystem::path settings_file(const InvokeSession& s) { return s.data() / "userData" / "settings" / "settings.json"; }

TEST(Settings, SavedReadBackAfterARestartWithTheTokenProtected) {
  InvokeSession s("norva_settings_saved");
  s.use_toml("toml_good.toml");
  // Both calls go to one start. The second reply shows that a save does not change what the same
  // process answers; the new start further down is what loads it.
  const auto first = s.run({InvokeSession::call("save_settings", {{"userConfig", user_config(false, true)}}),
                            InvokeSession::call("get_software_settings")});
  EXPECT_EQ(first.replies.at(1)["value"], nullptr);
  EXPECT_EQ(first.replies.at(2)["value"]["user_config"], nullptr) << "a save shows at the next load";

  // This start gets no save call, so all it knows of the user comes from the files of the first
  // one.
  const auto second = s.run({InvokeSession::call("get_software_settings")});
  const json settings = second.replies.at(1)["value"];
  EXPECT_EQ(settings["software"], 2);
  EXPECT_EQ(settings["show_help"], false);
  EXPECT_EQ(settings["show_puzzle"], nullptr);
  EXPECT_EQ(settings["user_config"]["user_info"]["token"], kToken) << "the page gets the plain token";
  EXPECT_EQ(settings["user_config"]["user_info"]["role"], 3);
  EXPECT_FALSE(settings["user_config"]["user_info"].contains("vip"));

  EXPECT_EQ(files_holding(s.data(), kToken), std::vector<std::string>{});
  // Searching for the tail alone also catches a token that was written without its prefix or split
  // before its last part.
  EXPECT_EQ(files_holding(s.data(), "3c1d0e99"), std::vector<std::string>{});
  struct stat key {};
  // An ASSERT, because the mode checked next means nothing if the key file is missing.
  ASSERT_EQ(::stat((s.data() / "token.key").c_str(), &key), 0);
  // The mask drops the file type bits, leaving the permissions: read and write for the owner,
  // nothing for anyone else.
  EXPECT_EQ(key.st_mode & 0777, 0600);
  const std::string file = read_text(settings_file(s));
  // The 22 characters are the brace and its newline (2) plus the language line with its two-space
  // indent and newline (20). They pin the indentation and `language` as the first key.
  EXPECT_EQ(file.substr(0, 22), "{\n  \"language\": \"CN\",\n");
  EXPECT_NE(file.back(), '\n');
  json in_python = python_reads(settings_file(s));
  ASSERT_TRUE(in_python.is_object()) << file;
  EXPECT_NE(in_python["user_info"]["token"], kToken);
  // The stored token has to differ from the plain one, so it is replaced by hand after that check;
  // every other field can then be compared in one step.
  in_python["user_info"]["token"] = kToken;
  EXPECT_EQ(in_python, settings["user_config"]) << "python reads the file as the record, the token protected";
}

TEST(Settings, APlainTokenLoadsAndIsProtectedAtTheNextSave) {
  InvokeSession s("norva_settings_plain");
  s.use_toml("toml_good.toml");
  // The settings folder is not there before the first start, and `copy_file` does not create
  // parent folders.
  std::filesystem::create_directories(settings_file(s).parent_path());
  std::filesystem::copy_file(s.fixtures() / "plain_token.json", settings_file(s));
  const std::string plain = "plain-token-7f3a9c";
  // The first call proves that a plain token is accepted from disk. `change_lang` then makes the
  // program write the record again, and that write must remove the plain token from the file.
  const auto run = s.run({InvokeSession::call("get_software_settings"), InvokeSession::call("change_lang", {{"lang", "EN"}})});
  EXPECT_EQ(run.replies.at(1)["value"]["user_config"]["user_info"]["token"], plain);
  EXPECT_EQ(run.replies.at(2)["value"], nullptr);
  EXPECT_EQ(files_holding(s.data(), plain), std::vector<std::string>{});
  // A new start has to turn the protected form back into the same token, which shows the rewrite
  // lost nothing.
  const auto again = s.run({InvokeSession::call("get_software_settings")});
  EXPECT_EQ(again.replies.at(1)["value"]["user_config"]["user_info"]["token"], plain);
  EXPECT_EQ(again.replies.at(1)["value"]["user_config"]["language"], "EN") << "change_lang survives a restart";
  EXPECT_NE(s.log().find("windows: close loginScreen\n"), std::string::npos) << "an account opens main";
}

TEST(Settings, SkipLoginIsConsumedByOneStart) {
  InvokeSession s("norva_settings_skip");
  s.run({InvokeSession::call("save_settings", {{"userConfig", user_config(true, false)}})});
  EXPECT_TRUE(json::parse(read_text(settings_file(s)))["skip_login"].get<bool>());
  // A start without calls is enough: the flag is used up by starting, not by a command. `run` then
  // expects zero replies.
  s.run({});
  EXPECT_FALSE(json::parse(read_text(settings_file(s)))["skip_login"].get<bool>());
  const std::string log = s.log();
  EXPECT_NE(log.find("windows: show loginScreen\n"), std::string::npos) << log;
  // With the flag set and no account saved, the start must show the login screen and must not show
  // main.
  EXPECT_EQ(log.find("windows: show main"), std::string::npos) << log;
}

TEST(Settings, ABrokenSettingsTomlIsLoggedAndTheRecordKept) {
  InvokeSession s("norva_settings_broken");
  s.use_toml("toml_broken.toml");
  s.run({InvokeSession::call("save_settings", {{"userConfig", user_config(false, false, "EN")}})});
  const auto run = s.run({InvokeSession::call("get_software_settings")});
  const json settings = run.replies.at(1)["value"];
  // With the broken file, `software` falls back to 0 (the good fixture gives 2) and the name to an
  // empty string, while the saved language still arrives, since it comes from settings.json and
  // not from the toml.
  EXPECT_EQ(settings["software"], 0);
  EXPECT_EQ(settings["oem_name_en"], "");
  EXPECT_EQ(settings["user_config"]["language"], "EN");
  EXPECT_NE(s.log().find("[ERROR][norva::handler::logger] 获取settings配置文件失败,报错信息"), std::string::npos);
}

TEST(Settings, UnreadableSettingsFilesNeverStopTheStart) {
  InvokeSession s("norva_settings_unreadable");
  s.use_toml("toml_good.toml");
  std::filesystem::create_directories(settings_file(s).parent_path());
  // The four cases are an empty file, an object cut short, a byte order mark before a valid
  // object, and valid JSON in which `skip_login` is a string instead of a boolean.
  for (const char* text : {"", "{", "\xEF\xBB\xBF{}", R"({"language":"CN","theme":"","skip_login":"no"})"}) {
    SCOPED_TRACE(text);
    std::FILE* file = std::fopen(settings_file(s).c_str(), "w");
    std::fputs(text, file);
    std::fclose(file);
    // `change_lang` runs on purpose after the failed load: with no record in hand it must leave
    // the file as it is and not replace it with a new one.
    const auto run = s.run({InvokeSession::call("get_software_settings"), InvokeSession::call("change_lang", {{"lang", "EN"}})});
    EXPECT_EQ(run.replies.at(1)["value"]["user_config"], nullptr);
    EXPECT_EQ(run.replies.at(1)["value"]["theme"], "");
    // The comparison is byte for byte, so even a reformatted copy of the same content would fail.
    EXPECT_EQ(read_text(settings_file(s)), text) << "nothing written";
  }
}

TEST(Settings, CloseLoginScreenTwice) {
  InvokeSession s("norva_settings_close");
  const auto run = s.run({InvokeSession::call("close_login_screen"), InvokeSession::call("close_login_screen")});
  EXPECT_EQ(run.replies.at(1)["value"], nullptr);
  EXPECT_EQ(run.replies.at(2)["value"], nullptr);
  // One event per call: the second close is answered like the first and sends `handleLogin` again.
  // The ASSERT matters because the loop below would pass over an empty list.
  ASSERT_EQ(run.events.size(), 2u);
  for (const json& event : run.events) EXPECT_EQ(event, json({{"event", "handleLogin"}, {"payload", nullptr}}));
  const std::string log = s.log();
  EXPECT_NE(log.find("windows: close loginScreen\n"), std::string::npos) << log;
  EXPECT_NE(log.find("[WARN][norva::handler::logger] 生成main主界面"), std::string::npos) << log;
}

}  // namespace
}  // namespace norva::testing
