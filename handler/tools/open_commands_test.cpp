/*
 * Tests the checks made before something is opened, and the building of document paths. The folder
 * test uses an opener that records its requests as JSON lines in a file, so it can compare exactly
 * what was passed on. The address and path tests call plain functions and need no fixture.
 */
#include "handler/tools/open_commands.h"

#include "handler/tools/document_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace norva::handler::tools {
namespace {

namespace fs = std::filesystem;

class OpenCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("norva_open_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "folder");
    std::ofstream(root_ / "file.txt") << "x";
    opener_ = platform::recording_opener(root_ / "record.jsonl");
  }
  void TearDown() override { fs::remove_all(root_); }
  // A record file that does not exist reads as "", which is how a test sees that nothing was
  // opened.
  std::string record() const {
    std::ifstream in(root_ / "record.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path root_;
  std::shared_ptr<platform::Opener> opener_;
};

TEST_F(OpenCommandsTest, OnlyExistingFoldersAreOpened) {
  open_folder((root_ / "file.txt").string(), *opener_);
  open_folder((root_ / "missing").string(), *opener_);
  open_folder("", *opener_);
  // No folder has this name in the working directory, so a text shaped like an option stops at the
  // folder check.
  open_folder("--help", *opener_);
  EXPECT_EQ(record(), "");
  open_folder((root_ / "folder").string(), *opener_);
  EXPECT_EQ(record(), R"({"program":"xdg-open","argument":")" + (root_ / "folder").string() + "\"}\n");
}

TEST(WebAddressTest, OnlyAbsoluteHttpAndHttps) {
  struct Case {
    std::string url;
    bool opens;
  } cases[] = {
      {"https://example.org/a?b=c", true}, {"HTTP://host", true},      {"http://", false},
      {"file:///etc/passwd", false},       {"javascript:alert(1)", false}, {"--new-window", false},
      {"https://a b", false},              {"https://a\nb", false},   {"ftp://host", false},
      {"http:///path", false},             {"", false},               {"/relative", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_web_address(c.url), c.opens) << c.url;
}

TEST(AbsolutePathTest, BackslashesAreFolderSteps) {
  EXPECT_EQ(absolute_path("/opt/norva", "resources\\help\\Help-CN.pdf"), "/opt/norva/resources/help/Help-CN.pdf");
  // The byte 0xFF never occurs in valid UTF-8, so the joined path is rejected and the input comes
  // back without the program folder.
  EXPECT_EQ(absolute_path("/opt/norva", "\xFF"), "\xFF");
}

TEST(DocumentPathTest, UserLanguageWhenKnownElseTheSettings) {
  const std::string en = "EN";
  const std::string de = "DE";
  const std::string cn = "CN";
  EXPECT_EQ(document_path(Document::help, "CN", &en), "resources\\help\\Help-EN.pdf");
  EXPECT_EQ(document_path(Document::help, "CN", &de), "resources\\help\\Help-CN.pdf");
  // "DE" is not taken and the settings' language is empty, so nothing stands between the hyphen
  // and ".pdf".
  EXPECT_EQ(document_path(Document::help, "", &de), "resources\\help\\Help-.pdf");
  EXPECT_EQ(document_path(Document::policy, "EN", nullptr), "resources\\config\\Policy-EN.pdf");
  EXPECT_EQ(document_path(Document::policy, "EN", &cn), "resources\\config\\Policy-CN.pdf");
}

}  // namespace
}  // namespace norva::handler::tools
