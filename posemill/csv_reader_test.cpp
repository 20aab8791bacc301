#include "posemill/csv_reader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace posemill {
namespace {

using Rows = std::vector<CsvRow>;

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
  for (const Case& c : cases) EXPECT_EQ(parse_csv(c.text).rows, c.expected) << c.what;
}

TEST(CsvReader, RejectsPathsItCannotRead) {
  QTemporaryDir dir;
  const QString missing = dir.filePath("missing.csv");
  for (const QString& path : {QString(), QStringLiteral("relative.csv"), dir.path(), missing}) {
    EXPECT_TRUE(read_csv_file(path).rows.empty()) << path.toStdString();
  }
}

TEST(CsvReader, ReadsAFileAndReplacesBytesThatAreNotUtf8) {
  QTemporaryDir dir;
  const QString path = dir.filePath("pos.csv");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Name,Drone\nv\xff" "1,\xe5\xa4\xa9\n");
  file.close();
  const CsvTable table = read_csv_file(path);
  ASSERT_EQ(table.rows.size(), 2u);
  EXPECT_EQ(table.rows[1], (CsvRow{"v\xEF\xBF\xBD" "1", "\xe5\xa4\xa9"}));
}

TEST(CsvReader, WritesCellsSoThatTheyReadBack) {
  const std::string cells[] = {"plain", "1,5", "say \"hi\"", "two\nlines", ""};
  std::string line;
  for (const std::string& cell : cells) {
    if (!line.empty()) line.push_back(',');
    append_csv_cell(line, cell);
  }
  EXPECT_EQ(line, "plain,\"1,5\",\"say \"\"hi\"\"\",\"two\nlines\",");
  EXPECT_EQ(parse_csv(line).rows, (Rows{CsvRow(std::begin(cells), std::end(cells))}));
}

}  // namespace
}  // namespace posemill
