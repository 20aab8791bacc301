/*
 * Checks the minisign code in two ways: against keys and signatures that the real minisign program
 * makes, and against fixed malformed texts. The fixture needs a shell and minisign on the search
 * path; it makes two key pairs and three signatures of one package in a scratch folder. The table
 * test then parses those files, alters the package or the trusted comment where the case asks for
 * it, and looks for the failing step's name in the error. The parsing and Base64 tests need no
 * files.
 */
#include "handler/updater/minisign.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace norva::handler::updater {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_text(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Keys and signatures made by the minisign program, in a scratch folder.
class MinisignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Leftovers of an earlier run with the same id are removed first.
    root_ = fs::temp_directory_path() / ("norva_minisign_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    write_text(root_ / "package", std::string(100000, 'p') + "end");
    // -W makes keys without a password, so that no command waits for input. The second pair only
    // serves to sign with a key that does not belong to pk.
    ASSERT_EQ(run("minisign -G -W -p pk -s sk && minisign -G -W -p other.pk -s other.sk"), 0);
    ASSERT_EQ(run("minisign -S -s sk -m package -x prehashed.sig -t 'norva 5.6.0'"), 0);
    // -l asks for the legacy form, signed over the file itself, so both branches of
    // verify_minisign are reached.
    ASSERT_EQ(run("minisign -S -l -s sk -m package -x legacy.sig -t 'norva 5.6.0'"), 0);
    ASSERT_EQ(run("minisign -S -s other.sk -m package -x other.sig -t 'norva 5.6.0'"), 0);
  }
  void TearDown() override { fs::remove_all(root_); }

  int run(const std::string& command) const {
    // The parentheses make the redirection cover the whole command, also when it is a chain with
    // &&. The result is 0 only when the shell ended with status 0.
    return std::system(("cd '" + root_.string() + "' && (" + command + ") >/dev/null 2>&1").c_str());
  }

  fs::path root_;
};

struct Case {
  std::string name;
  std::string key;        // key file
  std::string signature;  // signature file
  std::string edit;       // "flip": a byte of the package changed; "comment": the trusted comment changed
  std::string failure;    // expected failure text part; empty: valid
};

// Each altered case breaks one step and leaves the earlier ones intact, so the name in the error
// also proves the order of the checks. The changed comment, for example, must pass the key id and
// the file signature before it fails.
TEST_F(MinisignTest, ChecksKeyIdFileAndTrustedCommentInTurn) {
  const Case cases[] = {
      {"prehashed", "pk", "prehashed.sig", "", ""},
      {"legacy", "pk", "legacy.sig", "", ""},
      {"a flipped byte", "pk", "prehashed.sig", "flip", "at the file signature"},
      {"a flipped byte, legacy", "pk", "legacy.sig", "flip", "at the file signature"},
      {"another key", "pk", "other.sig", "", "at the key id"},
      {"a changed trusted comment", "pk", "prehashed.sig", "comment", "at the global signature"},
  };
  for (const auto& c : cases) {
    // Each case works on its own copy, numbered by its place in the table, so a flipped byte can't
    // reach the next case.
    const fs::path package = root_ / ("copy_" + std::to_string(&c - cases));
    fs::copy_file(root_ / "package", package, fs::copy_options::overwrite_existing);
    if (c.edit == "flip") {
      // Opening with both in and out keeps the content; out alone would empty the file.
      std::fstream file(package, std::ios::in | std::ios::out | std::ios::binary);
      // Offset 5000 lies within the 100000 'p' bytes, so writing 'q' there is a real change of the
      // same length.
      file.seekp(5000);
      file.put('q');
    }
    std::string signature_text = read_text(root_ / c.signature);
    if (c.edit == "comment") {
      const auto at = signature_text.find("norva 5.6.0");
      signature_text.replace(at, 11, "norva 9.9.9");
    }
    const auto key = parse_minisign_key(read_text(root_ / c.key));
    ASSERT_TRUE(key.ok()) << c.name << ": " << key.error();
    const auto signature = parse_minisign_signature(signature_text);
    ASSERT_TRUE(signature.ok()) << c.name << ": " << signature.error();
    const auto checked = verify_minisign(*key, *signature, package);
    if (c.failure.empty()) {
      EXPECT_TRUE(checked.ok()) << c.name << ": " << checked.error();
    } else {
      ASSERT_FALSE(checked.ok()) << c.name;
      EXPECT_NE(checked.error().find(c.failure), std::string::npos) << c.name << ": " << checked.error();
    }
  }
}

TEST(MinisignParse, MalformedFilesAreRefused) {
  const std::string key_line = "RWSRFwHOGPQ78DTP9SCrVbvSniViweWRtRL8KINl0V6RkGLMQMhHdpVU";
  EXPECT_TRUE(parse_minisign_key("untrusted comment: k\n" + key_line + "\n").ok());
  EXPECT_TRUE(parse_minisign_key("untrusted comment: k\r\n" + key_line + "\r\n").ok());
  // The altered keys start from the valid line above, so each is refused for its own fault. 52
  // characters decode to 39 bytes and 60 to 45, where 42 are required.
  const std::string bad_keys[] = {
      "",
      key_line,                                              // no comment line
      "untrusted comment: k\n" + key_line.substr(0, 52),     // short
      "untrusted comment: k\n" + key_line + "AAAA",          // long
      "untrusted comment: k\n" + key_line.substr(0, 55) + "!",
      "untrusted comment: k\nRUSRFwHOGPQ78DTP9SCrVbvSniViweWRtRL8KINl0V6RkGLMQMhHdpVU",  // "ED" is no key kind
  };
  for (const auto& text : bad_keys) EXPECT_FALSE(parse_minisign_key(text).ok()) << text;

  // In turn: no lines, valid Base64 of only 3 bytes, a key where a signature belongs, and a third
  // line without the "trusted" prefix.
  const std::string bad_signatures[] = {
      "",
      "untrusted comment: s\nAAAA\ntrusted comment: t\nAAAA",
      "untrusted comment: s\n" + key_line + "\ntrusted comment: t\n" + key_line,
      "untrusted comment: s\nRUSRFwHOGPQ78OLFpFYbZOlUrj7MowJ/j7BjfRkXcEpl+zzx3EqgH/KipmlUjt/GzAbaCM8a9S+zaqTAX9+4g2CPjqzC56QXaQo=\n"
      "comment: t\n64Uj9X2LZ4mg14/DkdOh44DJeDGqQRpFNJuy9z791edpS7rFW4OQspYXbP8fCb90Ttpk83fqy4otUOC9jChkDA==",
  };
  for (const auto& text : bad_signatures) EXPECT_FALSE(parse_minisign_signature(text).ok()) << text;
}

TEST(Base64, DecodesStrictly) {
  const std::pair<std::string, std::string> good[] = {{"TQ==", "M"}, {"TWE=", "Ma"}, {"TWFu", "Man"}};
  for (const auto& [text, bytes] : good) {
    const auto decoded = decode_base64(text);
    ASSERT_TRUE(decoded.ok()) << text;
    EXPECT_EQ(*decoded, bytes);
  }
  // "T" and "TQ=" fail on their length. The four- and eight-character texts pass that check and
  // must be refused by the decoder, for misplaced padding, a blank or a character of the URL
  // alphabet.
  for (const std::string text : {"", "T", "TQ=", "T===", "TQ=A", "TQ==TQ==", "TW u", "TWF-"}) {
    EXPECT_FALSE(decode_base64(text).ok()) << text;
  }
}

}  // namespace
}  // namespace norva::handler::updater
