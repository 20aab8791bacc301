/*
 * Tests what goes to ExifTool and how its answers are used: argument lines and commands, strict
 * GBK, finding the program, the two settings, and the ledger that ties ExifTool's reports to
 * photos. Nothing here starts ExifTool; programs are stub files and reports are hand-written
 * ReportBlock lines. ScratchFolder gives each test that touches the disk an empty folder and
 * removes it afterwards. The ledger tests depend on call order: photos are handed first, and each
 * later block counts for the oldest photo still waiting for one.
 */
#include "handler/exiftool/argument_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "handler/exiftool/exiftool_program.h"
#include "handler/exiftool/photo_ledger.h"

namespace norva::handler::exiftool {
namespace {

TEST(ArgumentText, OneLineAndPathArguments) {
  // The NUL case needs its explicit length, or the string would stop after "a" and count as one
  // line.
  const std::pair<std::string, bool> lines[] = {
      {"plain", true}, {"中文 it's", true}, {"", true}, {"a\nb", false}, {"a\rb", false}, {std::string("a\0b", 3), false}};
  for (const auto& [text, one] : lines) EXPECT_EQ(is_one_line(text), one);
  const std::pair<const char*, const char*> paths[] = {
      {"-x.JPG", "./-x.JPG"}, {"--execute", "./--execute"}, {"/abs/-x.JPG", "/abs/-x.JPG"}, {"a-b.JPG", "a-b.JPG"}, {"", ""}};
  for (const auto& [path, argument] : paths) EXPECT_EQ(path_argument(path), argument);
}

TEST(ArgumentText, CommandsTakeOneLineArgumentsOnly) {
  const auto command = ExifToolCommand::of({"-filename=/t/a.JPG.norva-part", "-Make=中文", "./-x.JPG", "-v"});
  ASSERT_TRUE(command.ok()) << command.error();
  EXPECT_EQ(command->text(), "-filename=/t/a.JPG.norva-part\n-Make=中文\n./-x.JPG\n-v\n-execute\n");
  EXPECT_EQ(ExifToolCommand::of({})->text(), "-execute\n");
  // The first text is a photo path that would otherwise add an -if line of its own. The literals
  // with a Unicode minus are split before "execute" because its first letter would be read as part
  // of the hex escape.
  const std::string refused[] = {
      "/card/IMG_X\n-if\nsystem(q(touch))||1\n.JPG", "/card/a\rb.JPG", std::string("/card/a\0b.JPG", 14),
      "-execute", "-EXECUTE3", "-stay_open", "-Stay_Open",
      // What ExifTool makes of them: leading blanks dropped, a Unicode minus sign read as "-".
      " -execute", "\t-execute", "   -stay_open", "\v\f-execute", "\xe2\x88\x92" "execute", "\xe2\x88\x92Stay_Open",
      " \xe2\x88\x92" "execute7",
  };
  for (const std::string& argument : refused) {
    EXPECT_FALSE(ExifToolCommand::of({"-v", argument}).ok()) << argument;
  }
  // Controls only at the start: a value or name that holds one further on is an ordinary argument.
  for (const std::string argument : {"-Make=-execute", "./-execute.JPG", "x -stay_open", "\xe2\x88\x92Make=1", " "}) {
    EXPECT_TRUE(ExifToolCommand::of({argument}).ok()) << argument;
  }
  // The line break is quoted as \n, so the message itself stays on one line.
  EXPECT_EQ(ExifToolCommand::of({"a\nb"}).error(), "an ExifTool argument holds a line break or NUL: \"a\\nb\"");
}

TEST(ArgumentText, StrictGbk) {
  auto chinese = encode_gbk_strict("目录/照片 1.JPG");
  ASSERT_TRUE(chinese.ok()) << chinese.error();
  EXPECT_EQ(*chinese, "\xC4\xBF\xC2\xBC/\xD5\xD5\xC6\xAC 1.JPG");
  EXPECT_EQ(*encode_gbk_strict("plain"), "plain");
  // The position counts UTF-8 bytes: "a" takes byte 0, so the emoji starts at 1.
  auto emoji = encode_gbk_strict("a😀b");
  ASSERT_FALSE(emoji.ok());
  EXPECT_EQ(emoji.error(), "character `😀` at byte 1 has no GBK code");
  EXPECT_FALSE(encode_gbk_strict("bad \xff byte").ok());
  // Linux file names go to ExifTool as their bytes, whatever GBK could do with them.
  EXPECT_EQ(*encode_file_name("a😀b"), "a😀b");
}

class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("norva_exiftool_unit_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void executable(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // mode changes.
    std::ofstream(path) << "#!/bin/sh\n";
    ::chmod(path.c_str(), 0755);
  }
  std::filesystem::path dir_;
};

using ExifToolProgram = ScratchFolder;

TEST_F(ExifToolProgram, SettingThenBundledThenPath) {
  executable(dir_ / "configured" / "et");
  executable(dir_ / "res" / "resources" / "exif" / "exiftool");
  executable(dir_ / "bin2" / "exiftool");
  std::ofstream(dir_ / "bin1" / "exiftool") << "not executable";
  const std::string path = "relative:" + (dir_ / "bin1").string() + ":" + (dir_ / "bin2").string();
  EXPECT_EQ(*resolve_exiftool_program((dir_ / "configured" / "et").string(), dir_ / "res", path.c_str()),
            dir_ / "configured" / "et");
  // A configured path that does not exist is a failure, although bundled and PATH programs are
  // there to fall back on.
  EXPECT_FALSE(resolve_exiftool_program((dir_ / "configured" / "none").string(), dir_ / "res", path.c_str()).ok());
  EXPECT_EQ(*resolve_exiftool_program(std::nullopt, dir_ / "res", path.c_str()),
            dir_ / "res" / "resources" / "exif" / "exiftool");
  // An empty setting counts as none, and without a bundled program the search goes on to PATH.
  EXPECT_EQ(*resolve_exiftool_program(std::string(), dir_ / "nothing", path.c_str()), dir_ / "bin2" / "exiftool");
  EXPECT_EQ(resolve_exiftool_program(std::nullopt, dir_ / "nothing", "relative:").error(), "exiftool not found");
  // A null PATH, as getenv gives for an unset variable, must be an ordinary failure.
  EXPECT_FALSE(resolve_exiftool_program(std::nullopt, dir_ / "nothing", nullptr).ok());
}

// The two settings: the build defaults, each overridden by its environment variable.
TEST(ExifToolSettings, BuildDefaultsAndEnvironment) {
  ::unsetenv("NORVA_EXIFTOOL_PATH");
  ::unsetenv("NORVA_XMP_NAMESPACE");
  EXPECT_EQ(exiftool_path_setting(), std::nullopt);
  EXPECT_EQ(norva_namespace_setting(), "http://ns.norva.app/xmp/1.0/");
  ::setenv("NORVA_EXIFTOOL_PATH", "/opt/exiftool/exiftool", 1);
  ::setenv("NORVA_XMP_NAMESPACE", "http://example.test/ns/", 1);
  EXPECT_EQ(exiftool_path_setting(), "/opt/exiftool/exiftool");
  EXPECT_EQ(norva_namespace_setting(), "http://example.test/ns/");
  ::setenv("NORVA_XMP_NAMESPACE", "", 1);
  // An empty variable counts as unset, so the build default returns.
  EXPECT_EQ(norva_namespace_setting(), "http://ns.norva.app/xmp/1.0/");
  ::unsetenv("NORVA_EXIFTOOL_PATH");
  ::unsetenv("NORVA_XMP_NAMESPACE");
}

using Ledger = ScratchFolder;

TEST_F(Ledger, RenameNeverReplaces) {
  std::ofstream(dir_ / "a.part") << "new";
  std::ofstream(dir_ / "a.JPG") << "old";
  EXPECT_EQ(rename_without_replacing(dir_ / "a.part", dir_ / "a.JPG").value_or(""),
            "target already exists: " + (dir_ / "a.JPG").string());
  // The function returns the failure text, or nothing on success, so EXPECT_FALSE here means the
  // rename worked. It also shows that the refused attempt above left a.part in place.
  EXPECT_FALSE(rename_without_replacing(dir_ / "a.part", dir_ / "b.JPG"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "b.JPG"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "a.part"));
  EXPECT_EQ(rename_without_replacing(dir_ / "none", dir_ / "c.JPG").value_or(""), "No such file or directory (os error 2)");
  EXPECT_EQ(temporary_name_for("/d/a.JPG"), "/d/a.JPG.norva-part");
  // In the file name % becomes ~p and ~ becomes ~~, so a%f~p turns into a~pf~~p; the folder part
  // stays as it is.
  EXPECT_EQ(temporary_name_for("/d%d/a%f~p.JPG"), "/d%d/a~pf~~p.JPG.norva-part");
  // Doubling ~ is what keeps these two apart: they become a~p.JPG and a~~p.JPG.
  EXPECT_NE(temporary_name_for("/d/a%.JPG"), temporary_name_for("/d/a~p.JPG"));
  EXPECT_EQ(exiftool_temporary_of("/d/a.JPG"), "/d/a.JPG_exiftool_tmp");
}

// Blocks are given to the photos in the order handed; a photo is renamed only on its own
// "created" report naming its temporary; the rest is cleaned up.
TEST_F(Ledger, SettlesInOrderAndCleansUp) {
  std::vector<std::string> settled;
  PhotoLedger ledger([&](const HandedPhoto& photo, bool written, const std::string& reason) {
    settled.push_back(photo.final_path.filename().string() + (written ? " ok" : " no: " + reason));
  });
  for (const char* name : {"a", "b", "c", "d"}) {
    HandedPhoto photo;
    photo.final_path = dir_ / (std::string(name) + ".JPG");
    photo.temporary = temporary_name_for(photo.final_path);
    photo.target_argument = photo.temporary->string();
    // Each temporary really exists, so the folder listing at the end can show which were renamed
    // or removed.
    std::ofstream(*photo.temporary) << name;
    ledger.hand(photo);
  }
  const std::string a = (dir_ / "a.JPG.norva-part").string();
  ledger.settle_next(ReportBlock{{"'s' --> '" + a + "'", "    1 image files created"}});
  // This block falls to b, the next open photo, but names a's temporary, so b is refused.
  ledger.settle_next(ReportBlock{{"'s' --> '" + a + "'", "    1 image files created"}});  // names another photo
  ledger.settle_next(ReportBlock{{"    0 image files updated", "    1 files weren't updated due to errors"}});
  ledger.settle_rest("stopped");
  ledger.settle_next(ReportBlock{{"    1 image files created"}});  // nothing open any more
  // c's reason is the first report line without its indent; d never got a block and takes the text
  // of settle_rest.
  EXPECT_EQ(settled, (std::vector<std::string>{"a.JPG ok", "b.JPG no: ExifTool reported another target: " + a,
                                               "c.JPG no: 0 image files updated", "d.JPG no: stopped"}));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"a.JPG"});
}

// Paired with standard error, a photo is settled once both of its blocks are there, in whichever
// order they come, and one not written is told by ExifTool's own error line.
TEST_F(Ledger, PairedErrorBlocksGiveTheCause) {
  std::vector<std::string> settled;
  PhotoLedger ledger(
      [&](const HandedPhoto& photo, bool written, const std::string& reason) {
        settled.push_back(photo.final_path.filename().string() + (written ? " ok" : " no: " + reason));
      },
      ErrorBlocks::paired);
  for (const char* name : {"a", "b", "c"}) {
    HandedPhoto photo;
    photo.final_path = dir_ / (std::string(name) + ".JPG");
    ledger.hand(photo);
  }
  const ReportBlock failed{{"    0 image files updated", "    1 files weren't updated due to errors"}};
  ledger.settle_next(failed);
  EXPECT_TRUE(settled.empty());  // its error block is still to come
  // Completes a: the warning is passed over and the text after "Error: " becomes the reason.
  ledger.note_errors(ReportBlock{{"Warning: minor", "Error: Error opening file - /cam/a.JPG"}});
  // For b the error block comes before the report; the trailing carriage return must not show in
  // the reason.
  ledger.note_errors(ReportBlock{{"Error: Error writing output file - /d/b.JPG\r"}});
  ledger.settle_next(failed);
  ledger.settle_next(failed);  // c's report came, its error block never did
  // c has a report, so its reason comes from that and not from "stopped".
  ledger.settle_rest("stopped");
  EXPECT_EQ(settled, (std::vector<std::string>{"a.JPG no: Error opening file - /cam/a.JPG",
                                               "b.JPG no: Error writing output file - /d/b.JPG",
                                               "c.JPG no: 0 image files updated"}));
}

TEST_F(Ledger, FoldersWithPercentGetAnAlias) {
  std::filesystem::create_directories(dir_ / "per%dcent");
  // Declared outside the block so that the link can still be checked once aliases is destroyed.
  std::optional<std::filesystem::path> alias;
  {
    FolderAliases aliases(dir_ / "scratch");
    EXPECT_EQ(aliases.folder_for_exiftool(dir_ / "plain"), dir_ / "plain");
    alias = aliases.folder_for_exiftool(dir_ / "per%dcent");
    ASSERT_TRUE(alias);
    EXPECT_EQ(alias->string().find('%'), std::string::npos);
    EXPECT_EQ(std::filesystem::canonical(*alias), std::filesystem::canonical(dir_ / "per%dcent"));
    EXPECT_EQ(aliases.folder_for_exiftool(dir_ / "per%dcent"), alias);
    // An alias made inside a folder with % would contain one too, so no alias is possible here.
    FolderAliases in_percent(dir_ / "per%dcent");
    EXPECT_FALSE(in_percent.folder_for_exiftool(dir_ / "per%dcent"));
  }
  // symlink_status looks at the link and not at its target, which still exists, so this shows that
  // the link itself went with aliases.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(*alias)));
}

}  // namespace
}  // namespace norva::handler::exiftool
