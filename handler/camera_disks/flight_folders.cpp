/*
 * Picks flight folders by name and sorts them by the text of their first digit run, which is
 * matched once per name ahead of the sort.
 */
#include "handler/camera_disks/flight_folders.h"

#include <algorithm>

#include "handler/camera_disks/unicode_pattern.h"

namespace norva::handler::camera_disks {

bool is_flight_folder_name(std::string_view name, bool is_directory) {
  if (!is_directory) return false;
  // The anchors make "12a" fail, and the + makes an empty name fail.
  static const UnicodePattern digits_only(R"(^\d+$)");
  return name.find("NORVA") != std::string_view::npos || name.find("TAVEN") != std::string_view::npos ||
         name.find("TOLK") != std::string_view::npos || digits_only.first_match(name).has_value();
}

std::optional<std::string> natural_number_key(std::string_view name) {
  static const UnicodePattern digits(R"(\d+)");
  const auto match = digits.first_match(name);
  if (!match) return std::nullopt;
  return std::string(*(*match)[0]);
}

bool flight_folder_order(std::string_view a, std::string_view b) {
  // Nothing orders below every key, as the greater key goes first.
  return natural_number_key(a) > natural_number_key(b);
}

void sort_flight_folders(std::vector<std::string>& names) {
  std::vector<std::pair<std::optional<std::string>, std::string>> keyed;
  keyed.reserve(names.size());
  // The key is a string of its own, made before the name is moved from.
  for (auto& name : names) keyed.emplace_back(natural_number_key(name), std::move(name));
  // Must give the same order as flight_folder_order; stability keeps names with equal keys in
  // listing order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  names.clear();
  for (auto& [key, name] : keyed) names.push_back(std::move(name));
}

}  // namespace norva::handler::camera_disks
