#include "config/csv/csv_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace norva::csv {
namespace {

struct ReadRow {
  std::vector<std::string> cells;
  RowPosition position;
};

std::vector<ReadRow> read_all(CsvReader& reader) {
  std::vector<ReadRow> rows;
  CsvRow row;
  while (reader.next(row)) {
    ReadRow read;
    for (std::size_t i = 0; i < row.size(); ++i) read.cells.emplace_back(row.cell(i));
    read.position = row.position();
    rows.push_back(read);
  }
  return rows;
}

std::vector<ReadRow> read_text(std::string_view text) {
  CsvReader reader(text);
  return read_all(reader);
}

using Cells = std::vector<std::string>;

TEST(CsvReader, CellsQuotesAndLineEnds) {
  struct Case {
    const char* text;
    std::vector<Cells> rows;
  };
  const Case cases[] = {
      {"", {}},
      {"\n\r\n\r", {}},
      {"a", {{"a"}}},
      {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
      {"a\n\n\r\n\nb\n", {{"a"}, {"b"}}},
      {",\n", {{"", ""}}},
      {"a,,b,\n", {{"a", "", "b", ""}}},
      {" a , b \n", {{" a ", " b "}}},
      {"\"x,y\",z\n", {{"x,y", "z"}}},
      {"\"say \"\"hi\"\"\"\n", {{"say \"hi\""}}},
      {"\"two\r\nlines\",b\n", {{"two\r\nlines", "b"}}},
      {"\"\"\n", {{""}}},
      {"\"ab\"cd,e\n", {{"abcd", "e"}}},
      {"a\"b\"c\n", {{"a\"b\"c"}}},
      {"\"open", {{"open"}}},
      {"\xEF\xBB\xBFId,Camera\n", {{"Id", "Camera"}}},
      {"x\xEF\xBB\xBF\n", {{"x\xEF\xBB\xBF"}}},
  };
  for (const Case& c : cases) {
    const auto rows = read_text(c.text);
    std::vector<Cells> cells;
    for (const auto& row : rows) cells.push_back(row.cells);
    EXPECT_EQ(cells, c.rows) << "text: " << c.text;
  }
}

TEST(CsvReader, PositionsCountRowsLinesAndBytes) {
  // BOM, a header, a blank line, a CRLF row, a quoted cell over two lines, a CR row.
  const std::string text = "\xEF\xBB\xBFh1,h2\r\n\r\n1,2\r\n\"a\nb\",3\r4,5";
  const auto rows = read_text(text);
  ASSERT_EQ(rows.size(), 4u);
  const RowPosition expected[] = {{0, 1, 3}, {1, 3, 12}, {2, 4, 17}, {3, 6, 25}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].position.record, expected[i].record) << i;
    EXPECT_EQ(rows[i].position.line, expected[i].line) << i;
    EXPECT_EQ(rows[i].position.byte, expected[i].byte) << i;
  }
}

TEST(CsvReader, StreamReadsLikeText) {
  // Rows longer than one chunk and terminators split across chunks read as from memory.
  std::string text = "\xEF\xBB\xBFId,Note\r\n";
  for (int i = 0; i < 3000; ++i) {
    text += std::to_string(i) + ",\"" + std::string(static_cast<std::size_t>(i % 97), 'x') + "\"\"q\"\r\n";
    if (i % 7 == 0) text += "\r\n";
  }
  text += "last," + std::string(200000, 'y');
  const auto from_text = read_text(text);
  for (const std::size_t chunk : {3u, 5u, 4096u, 65536u}) {
    std::istringstream stream(text);
    CsvReader streamed(stream, chunk);
    const auto from_stream = read_all(streamed);
    ASSERT_EQ(from_stream.size(), from_text.size()) << chunk;
    for (std::size_t i = 0; i < from_text.size(); ++i) {
      EXPECT_EQ(from_stream[i].cells, from_text[i].cells);
      EXPECT_EQ(from_stream[i].position.line, from_text[i].position.line);
      EXPECT_EQ(from_stream[i].position.byte, from_text[i].position.byte);
    }
  }
  EXPECT_EQ(from_text.back().cells[1].size(), 200000u);
}

// Rows that are lines: a quote that closes on a later line holds the line breaks (and the commas
// and doubled quotes) as one cell; a quote that never closes, or whose closing quote is followed
// by more of its cell, ends with its line and flags that row only. Read from a stream in chunks of
// 3 bytes as well, so that the look for the closing quote crosses chunks.
TEST(CsvReader, LineBoundQuotesCostOnlyTheirOwnRow) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::pair<Cells, bool>> rows;
    std::vector<std::uint64_t> lines;
  };
  const std::string far_quote = "1,\"open\n" + std::string(CsvReader::kMaxQuotedSpan, 'x') + "\",2\nlast\n";
  const Case cases[] = {
      {"open quotes, a closed one with commas and doubled quotes",
       "a,\"b\r\nc,d\r\n\"e,\"\"f\"\"\",g\n\"h\nlast,\"open",
       {{{"a", "b"}, true}, {{"c", "d"}, false}, {{"e,\"f\"", "g"}, false}, {{"h"}, true}, {{"last", "open"}, true}},
       {1, 2, 3, 4, 5}},
      {"a quoted line break is one cell",
       "1,\"a, line one\r\nline two\",x\r\n2,\"three\nlines\r\nhere\"\n3,\"ends the text\nhere\"",
       {{{"1", "a, line one\r\nline two", "x"}, false},
        {{"2", "three\nlines\r\nhere"}, false},
        {{"3", "ends the text\nhere"}, false}},
       {1, 3, 6}},
      {"a later quoted cell does not close an open quote",
       "1,\"open\n2,\"b\",c\n3,d\n",
       {{{"1", "open"}, true}, {{"2", "b", "c"}, false}, {{"3", "d"}, false}},
       {1, 2, 3}},
      {"a quote that would close too far away",
       far_quote,
       {{{"1", "open"}, true}, {{std::string(CsvReader::kMaxQuotedSpan, 'x') + "\"", "2"}, false}, {{"last"}, false}},
       {1, 2, 3}},
  };
  for (const Case& c : cases) {
    for (const bool streamed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (streamed ? ", streamed" : ""));
      std::istringstream stream(c.text);
      CsvReader reader = streamed ? CsvReader(stream, 3) : CsvReader(c.text);
      reader.end_open_quotes_at_line_end();
      CsvRow row;
      std::vector<std::pair<Cells, bool>> got;
      std::vector<std::uint64_t> lines;
      while (reader.next(row)) {
        Cells cells;
        for (std::size_t i = 0; i < row.size(); ++i) cells.emplace_back(row.cell(i));
        got.emplace_back(cells, row.unterminated_quote());
        lines.push_back(row.position().line);
      }
      EXPECT_EQ(got, c.rows);
      EXPECT_EQ(lines, c.lines);
    }
  }
  // Without it, a quoted cell runs on over lines as before.
  const auto rows = read_text("a,\"b\nc\",d\n");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].cells, (Cells{"a", "b\nc", "d"}));
}

}  // namespace
}  // namespace norva::csv
