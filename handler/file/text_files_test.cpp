/*
 * Checks line cutting and UTF-8 repair on byte tables in memory, then reading and writing on real
 * files in a scratch folder. The tables spell the bytes out as escapes, so the expected results do
 * not hang on the encoding of the source.
 */
#include "handler/file/text_files.h"

#include "config/codec/utf8.h"

#include "handler/file/test_folder.h"

namespace norva::handler::file {
namespace {

using Lines = std::vector<std::string>;

// The rows fix the edges: a final line feed adds no empty line, an empty input has no lines while
// a lone line feed has one empty line, and a byte-order mark stays part of the first line.
TEST(TextFilesTest, LinesAreCutAtLineFeedsWithOneCarriageReturnDropped) {
  struct Case {
    std::string bytes;
    std::optional<Lines> lines;  // none: fails with the UTF-8 text
  } cases[] = {
      {"a\r\nb\n", Lines{"a", "b"}},
      {"a\n\nb", Lines{"a", "", "b"}},
      {"a\rb\n", Lines{"a\rb"}},
      {"\n", Lines{""}},
      {"", Lines{}},
      {"a\r\r\n", Lines{"a\r"}},
      {"\xEF\xBB\xBFx\n", Lines{"\xEF\xBB\xBFx"}},
      {"ok\nb\xB2z\n", std::nullopt},
      {"\xE4\xB8\n\xAD", std::nullopt},  // a sequence cut by the line end
  };
  for (const auto& c : cases) {
    const auto split = split_lines(c.bytes);
    // An empty optional expects failure, whereas an empty list expects success without lines; the
    // two must not be merged.
    if (c.lines) {
      ASSERT_TRUE(split.ok()) << c.bytes;
      EXPECT_EQ(*split, *c.lines) << c.bytes;
    } else {
      ASSERT_FALSE(split.ok()) << c.bytes;
      EXPECT_EQ(split.error(), "stream did not contain valid UTF-8");
    }
  }
}

// Counts the replacements as well as their place. "\xE4\xB8" is the valid start of a longer
// sequence and becomes one U+FFFD, while in "\xED\xA0\x80" the second byte is already not allowed
// after the first, so each byte gets its own.
TEST(TextFilesTest, InvalidBytesBecomeOneReplacementEach) {
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"\xEF\xBB\xBF" "A", "\xEF\xBB\xBF" "A"},
      {"A\xFF" "B", "A\xEF\xBF\xBD" "B"},
      {"\xE4\xB8" "A", "\xEF\xBF\xBD" "A"},             // a cut sequence is one maximal subsequence
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},          // an overlong form: two
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate: three
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(codec::utf8::replace_invalid(c.bytes), c.text);
}

class TextFileIoTest : public ScratchFolder {};

TEST_F(TextFileIoTest, WritingReplacesTheWholeFileAndNeedsItsFolder) {
  // The old content is longer than the new, so writing over it without cutting the file would
  // leave a tail and fail the comparison.
  const auto file = put("t.txt", "a much longer old content");
  ASSERT_TRUE(write_text_file("abc", file.string()).ok());
  EXPECT_EQ(read(file), "abc");
  const auto missing = write_text_file("x", (root_ / "no" / "t.txt").string());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
  // The failed write must not have made the folder on its way.
  EXPECT_FALSE(std::filesystem::exists(root_ / "no"));
  // Nothing but the file itself is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_), {}), 1);
}

TEST_F(TextFileIoTest, ReadingMissingFilesAndFolders) {
  // A missing file reads as no lines here but as a failure in read_file_to_string below.
  const auto lines = read_file_by_line((root_ / "missing").string());
  ASSERT_TRUE(lines.ok());
  EXPECT_TRUE(lines->empty());
  EXPECT_FALSE(read_file_by_line(root_.string()).ok());  // opened, but a folder cannot be read
  EXPECT_FALSE(read_file_to_string((root_ / "missing").string()).ok());
  EXPECT_EQ(read_file_to_string(put("bad", "A\xFF" "B").string()).value(), "A\xEF\xBF\xBD" "B");
}

}  // namespace
}  // namespace norva::handler::file
