/*
 * Serves dialog answers from a text file used as a queue: each call reads the whole file, writes
 * it back without its first line and returns that line as compact JSON.
 */
#include "app/shell/dialog_answers.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace norva::shell {

std::optional<std::filesystem::path> dialog_answers_file() {
  const char* file = std::getenv("NORVA_TEST_DIALOG_ANSWERS");
  if (file == nullptr || *file == '\0') return std::nullopt;
  return std::filesystem::path(file);
}

std::string take_dialog_answer(const std::filesystem::path& file) {
  std::string text;
  {
    // The block closes the reader before the same file is opened again for truncation.
    std::ifstream in(file, std::ios::binary);
    if (!in) return "null";
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::size_t end = text.find('\n');
  const std::string line = text.substr(0, end);
  // Without a newline the whole text is the last answer and nothing remains.
  const std::string rest = end == std::string::npos ? std::string() : text.substr(end + 1);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << rest;
  }
  // The line is already gone from the file, so one that does not parse is used up as well.
  const auto answer = nlohmann::json::parse(line, nullptr, false);
  if (answer.is_discarded()) return "null";
  return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace norva::shell
