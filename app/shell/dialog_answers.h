// The test hook of the file dialogs: NORVA_TEST_DIALOG_ANSWERS names a file of answers, one JSON
// value a line (a path, a list of paths, or null). Each dialog takes the first line out (the file is
// rewritten without it) and answers with it; an empty or missing file answers null.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace norva::shell {

// The file named by NORVA_TEST_DIALOG_ANSWERS, when set.
std::optional<std::filesystem::path> dialog_answers_file();

// The next answer as JSON text ("null" when there is none, or when the line is not JSON).
std::string take_dialog_answer(const std::filesystem::path& file);

}  // namespace norva::shell
