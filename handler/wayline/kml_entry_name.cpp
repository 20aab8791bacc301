/*
 * Splits an archive entry's name into path components and tests the last one for the KML
 * extension. Unwanted components are dropped, not resolved, so "a/../x.kml" gives "a" and "x.kml".
 * The extension test works on the cleaned list, so it judges the name that will be used on disk.
 */
#include "handler/wayline/kml_entry_name.h"

#include <cctype>

namespace norva::handler::wayline {

std::vector<std::string> clean_entry_name(std::string_view name) {
  name = name.substr(0, name.find('\0'));
  std::vector<std::string> components;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
    const std::string_view part = name.substr(start, end - start);
    // A drive is dropped only at the very start: "C:/x" loses "C:", while "a/C:" keeps it. The
    // cast is needed because isalpha is undefined for negative char values.
    const bool drive = components.empty() && start == 0 && part.size() == 2 && part[1] == ':' &&
                       std::isalpha(static_cast<unsigned char>(part[0]));
    if (!part.empty() && part != "." && part != ".." && !drive) components.emplace_back(part);
    start = end + 1;
  }
  return components;
}

bool has_kml_extension(const std::vector<std::string>& components) {
  if (components.empty()) return false;
  const std::string& last = components.back();
  const std::size_t dot = last.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  return last.substr(dot + 1) == "kml";
}

}  // namespace norva::handler::wayline
