/*
 * Takes answers one by one from a temporary file and checks the replies, the emptied file and the
 * missing file.
 */
#include "app/shell/dialog_answers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <unistd.h>

namespace norva::shell {
namespace {

TEST(DialogAnswersTest, EachDialogTakesTheFirstLine) {
  const auto file = std::filesystem::temp_directory_path() / ("norva-dialog-" + std::to_string(::getpid()));
  std::ofstream(file) << "\"/data/a.jpg\"\n[\"/x\",\"/y\"]\nnot json\nnull\n";
  // Four lines, five calls: the third line is not JSON, the fourth is a real null, and the fifth
  // call finds the file empty.
  const char* expected[] = {"\"/data/a.jpg\"", "[\"/x\",\"/y\"]", "null", "null", "null"};
  for (const char* answer : expected) EXPECT_EQ(take_dialog_answer(file), answer);
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "");
  std::filesystem::remove(file);
  EXPECT_EQ(take_dialog_answer(file), "null");
}

}  // namespace
}  // namespace norva::shell
