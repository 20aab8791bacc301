// Names in route archives: an entry's name cleaned to the relative path it is extracted under.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norva::handler::wayline {

// The entry name cut at its first NUL, split at "/" and "\", keeping only ordinary components
// (no root, drive, "." or ".."). Empty when nothing is left.
std::vector<std::string> clean_entry_name(std::string_view name);

// True when the last component's extension (after its last ".", not counting a leading one) is
// exactly "kml".
bool has_kml_extension(const std::vector<std::string>& components);

}  // namespace norva::handler::wayline
