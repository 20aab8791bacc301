/*
 * Pins down the CSV dialect from three sides: text parsed in memory, files read from disk, and
 * cells written and parsed again. Tables are turned into plain nested vectors first, so that a
 * failed comparison prints whole rows.
 */
#include "posemill/csv_reader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace posemill {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Copies each view into a string of its own, so the result stays valid after the table and its
// buffer are gone.
Rows rows_of(const CsvTable& table) {
  Rows rows;
  for (std::size_t r = 0; r < table.rowCount(); ++r) rows.emplace_back(table.row(r).begin(), table.row(r).end());
  return rows;
}

TEST(CsvReader, ParsesTheTableForms) {
  struct Case {
    const char* what;
    std::string text;
    Rows expected;
  };
  const Case cases[] = {
      {"plain rows of varying length", "a,b,c\n1,2\n", {{"a", "b", "c"}, {"1", "2"}}},
      {"no final line end", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"CR LF line ends", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
      {"byte-order mark skipped", "\xEF\xBB\xBF" "Id,Camera\n", {{"Id", "Camera"}}},
      {"blank line is an empty row", "a\n\nb\n", {{"a"}, {}, {"b"}}},
      {"empty cells kept", ",x,\n", {{"", "x", ""}}},
      {"a lone comma is two empty cells", ",\n", {{"", ""}}},
      {"quoted separator", "\"1,5\",2\n", {{"1,5", "2"}}},
      {"doubled quote", "\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}},
      {"quoted line break", "\"two\nlines\",x\ny\n", {{"two\nlines", "x"}, {"y"}}},
      {"quoted empty cell", "\"\"\n", {{""}}},
      {"no trimming", " a , b \n", {{" a ", " b "}}},
      {"empty text", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(rows_of(parse_csv(c.text)), c.expected) << c.what;
}

TEST(CsvReader, RejectsPathsItCannotRead) {
  QTemporaryDir dir;
  const QString missing = dir.filePath("missing.csv");
  // One path for each refusal: empty, relative, a folder, and an absolute path where no file
  // exists.
  for (const QString& path : {QString(), QStringLiteral("relative.csv"), dir.path(), missing}) {
    EXPECT_TRUE(read_csv_file(path).empty()) << path.toStdString();
  }
}

TEST(CsvReader, ReadsAFileAndReplacesBytesThatAreNotUtf8) {
  QTemporaryDir dir;
  const QString path = dir.filePath("pos.csv");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The literal is split because "\xff1" would be read as one longer hex escape.
  file.write("Name,Drone\nv\xff" "1,\xe5\xa4\xa9\n");
  // Closing flushes the buffered bytes, so that the reader sees the complete file.
  file.close();
  const CsvTable table = read_csv_file(path);
  // The one bad byte becomes one U+FFFD (EF BF BD), while the valid three-byte character passes
  // unchanged.
  EXPECT_EQ(rows_of(table), (Rows{{"Name", "Drone"}, {"v\xEF\xBF\xBD" "1", "\xe5\xa4\xa9"}}));
}

TEST(CsvReader, WritesCellsSoThatTheyReadBack) {
  const std::string cells[] = {"plain", "1,5", "say \"hi\"", "two\nlines", ""};
  std::string line;
  for (const std::string& cell : cells) {
    // Testing for an empty line works as a "not the first cell" check only because the first cell
    // has text.
    if (!line.empty()) line.push_back(',');
    append_csv_cell(line, cell);
  }
  EXPECT_EQ(line, "plain,\"1,5\",\"say \"\"hi\"\"\",\"two\nlines\",");
  // The line ends in a comma without a line end, and the parser must still return the fifth, empty
  // cell.
  EXPECT_EQ(rows_of(parse_csv(line)), (Rows{{std::begin(cells), std::end(cells)}}));
}

}  // namespace
}  // namespace posemill
