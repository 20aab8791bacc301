/*
 * Decides whether a name can stand as a single path component.
 */
#include "config/file_name/plain_file_name.h"

namespace norva::file_name {

bool is_plain(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 4 keeps the NUL in the set.
  return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

}  // namespace norva::file_name
