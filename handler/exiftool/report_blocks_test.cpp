/*
 * Checks the block reader and the outcome rules on sample ExifTool output. The first test feeds
 * one session in pieces of several sizes and expects the same four outcomes each time. The second
 * uses lines that resemble the marker or a summary, and the third checks target parsing alone.
 */
#include "handler/exiftool/report_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norva::handler::exiftool {
namespace {

// What ExifTool 12.57 prints for: a copy, a refused existing target, a missing source, an
// in-place update.
const std::string kSession =
    "======== src/a.JPG\n'src/a.JPG' --> '/tmp/dst/a.JPG'\nRewriting src/a.JPG...\n  Editing tags in: APP0\n"
    "JPEG SOS\n    1 image files created\n{ready}\n"
    "======== src/a.JPG\n    0 image files updated\n    1 files weren't updated due to errors\n{ready}\n"
    "======== src/none.JPG\n'src/none.JPG' --> '/tmp/dst/b.JPG'\n    0 image files updated\n"
    "    1 files weren't updated due to errors\n{ready}\n"
    "    1 image files updated\n{ready}\n";

// Outcomes are taken inside the callback, so their order is the order in which the markers arrive.
std::vector<PhotoOutcome> outcomes_when_split(const std::string& bytes, std::size_t piece) {
  std::vector<PhotoOutcome> out;
  ReportBlockReader reader([&](ReportBlock&& block) { out.push_back(outcome_of(block)); });
  for (std::size_t at = 0; at < bytes.size(); at += piece) reader.feed(std::string_view(bytes).substr(at, piece));
  return out;
}

TEST(ReportBlocks, OneOutcomePerCommandWhereverTheReadsSplit) {
  // Pieces of 1 to 7 bytes split markers and summaries in the middle of a line, while 8192 is
  // larger than the sample and gives a single read.
  for (const std::size_t piece : {1u, 2u, 3u, 7u, 8192u}) {
    const auto outcomes = outcomes_when_split(kSession, piece);
    ASSERT_EQ(outcomes.size(), 4u) << piece;
    EXPECT_TRUE(outcomes[0].written);
    EXPECT_EQ(outcomes[0].reported_target, "/tmp/dst/a.JPG");
    EXPECT_FALSE(outcomes[1].written);
    // This block holds two failure lines; the reason is the earlier one.
    EXPECT_EQ(outcomes[1].reason, "0 image files updated");
    EXPECT_FALSE(outcomes[1].reported_target);
    // "-->" printed for a source that does not exist: still not written.
    EXPECT_FALSE(outcomes[2].written);
    EXPECT_EQ(outcomes[2].reported_target, "/tmp/dst/b.JPG");
    EXPECT_TRUE(outcomes[3].written);
  }
}

// The first block ends at "{ready}\r\n" although two of its lines contain "{ready}", and its
// summary with ".JPG" appended is not an exact match. In the second the summary text is only part
// of a path. The third reports 2 files, which is not the expected count of one.
TEST(ReportBlocks, LinesThatOnlyLookLikeMarkersOrSummaries) {
  const std::string bytes =
      "'x{ready}' --> '/d/{ready}.JPG'\n {ready}x\n    1 image files created.JPG\n{ready}\r\n"
      "'a' --> '/d/1 image files created' --> 'b'\n\xff\xfe invalid UTF-8\n{ready}\n"
      "    2 image files created\n{ready}\n"
      "    1 image files created\n";  // cut off before its marker
  std::vector<PhotoOutcome> outcomes;
  ReportBlockReader reader([&](ReportBlock&& block) { outcomes.push_back(outcome_of(block)); });
  reader.feed(bytes);
  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_FALSE(outcomes[0].written);
  EXPECT_EQ(outcomes[0].reported_target, "/d/{ready}.JPG");
  EXPECT_FALSE(outcomes[1].written);
  EXPECT_EQ(outcomes[1].reported_target, "/d/1 image files created");
  // No line here qualifies as a failure summary, so the fixed fallback text is used.
  EXPECT_EQ(outcomes[1].reason, "ExifTool reported no written file");
  EXPECT_FALSE(outcomes[2].written);
  // The last line is a valid summary, but without a marker it stays in the reader and yields no
  // outcome.
  ASSERT_EQ(reader.unfinished().lines.size(), 1u);
}

// An arrow with nothing after it gives an empty string, distinct from none for a line without an
// arrow. The carriage return is trimmed before the quotes are looked at; otherwise the closing
// quote would not be the last character.
TEST(ReportBlocks, ReportedDestinations) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"'src/a.JPG' --> '/tmp/d/a.JPG'", "/tmp/d/a.JPG"},
      {"'src/a.JPG' --> '/tmp/d/it's.JPG'\r", "/tmp/d/it's.JPG"},  // apostrophe kept
      {"'s' --> '/tmp/中文 目录/a.JPG'", "/tmp/中文 目录/a.JPG"},
      {"'s' --> 'C:/a/b.JPG'", "C:/a/b.JPG"},                      // slashes as printed
      {"a --> b --> c", "b"},
      {"a -->", ""},
      {"a --> '", "'"},
      {"no arrow here", std::nullopt},
  };
  for (const auto& [line, destination] : cases) EXPECT_EQ(reported_destination(line), destination) << line;
}

}  // namespace
}  // namespace norva::handler::exiftool
