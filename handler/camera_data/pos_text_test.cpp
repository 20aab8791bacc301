/*
 * Checks how text lines are split into rows of cells, with the first `ignore` lines going to the
 * head and the rest to the body. One table varies that count and the separator over the same four
 * lines. Further checks cover the remaining separators and a path that cannot be opened.
 */
#include "handler/camera_data/pos_text.h"

#include <gtest/gtest.h>

namespace norva::handler::camera_data {
namespace {

using Cells = std::vector<std::string>;

TEST(SplitPosTest, RowsAndHeadByTypeAndIgnore) {
  // The trailing comma must give a last, empty cell, and the empty line must still give a row of
  // one empty cell.
  const std::vector<std::string> lines{"h1,x", "a,b,", "", "c  d"};
  struct Case {
    std::uint32_t ignore;
    std::uint8_t split_type;
    Rows body;
    Rows head;
  } cases[] = {
      {0, 0, {{"h1", "x"}, {"a", "b", ""}, {""}, {"c  d"}}, {}},
      {1, 9, {{"a", "b", ""}, {""}, {"c  d"}}, {{"h1", "x"}}},
      {1, 2, {{"a,b,"}, {""}, {"c", "", "d"}}, {{"h1,x"}}},
      {4, 0, {}, {{"h1", "x"}, {"a", "b", ""}, {""}, {"c  d"}}},
      {99, 0, {}, {{"h1", "x"}, {"a", "b", ""}, {""}, {"c  d"}}},  // beyond the lines: all in the head
  };
  for (const auto& c : cases) {
    const SplitPos split = split_rows(lines, c.ignore, split_type_of(c.split_type));
    EXPECT_EQ(split.body, c.body) << c.ignore << "/" << int(c.split_type);
    EXPECT_EQ(split.head, c.head) << c.ignore << "/" << int(c.split_type);
  }
  EXPECT_EQ(split_rows({"a;b\tc"}, 0, split_type_of(1)).body, (Rows{{"a", "b\tc"}}));
  EXPECT_EQ(split_rows({"a;b\tc"}, 0, split_type_of(3)).body, (Rows{{"a;b", "c"}}));
}

TEST(SplitPosTest, AnUnreadableFileAnswersTwoEmptyLists) {
  const SplitPos split = split_pos_by_line("/nonexistent/norva/pos.txt", 0, 0);
  EXPECT_TRUE(split.body.empty());
  EXPECT_TRUE(split.head.empty());
}

}  // namespace
}  // namespace norva::handler::camera_data
