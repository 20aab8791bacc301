/*
 * Small helpers over lists of flights and files: they drop repeated flights, add up file sizes and
 * build numbered file paths. They hold no state.
 */
#include "handler/file/flight_list_services.h"

#include <sys/stat.h>

#include <algorithm>

namespace norva::handler::file {

std::vector<FlightInfo> drop_matching_entries(std::vector<FlightInfo> records) {
  std::vector<FlightInfo> kept;
  for (auto& record : records) {
    // Compares with the kept records only, so the first of a group stays. The cost grows with the
    // square of the list's length.
    const bool repeated = std::any_of(kept.begin(), kept.end(), [&](const FlightInfo& earlier) {
      return earlier.label == record.label && earlier.path == record.path;
    });
    if (!repeated) kept.push_back(std::move(record));
  }
  return kept;
}

std::uint64_t sum_file_sizes(const std::vector<std::string>& paths, std::uint64_t total) {
  for (const auto& path : paths) {
    struct stat info {};
    // stat follows links, so a link adds the size of its target.
    if (::stat(path.c_str(), &info) == 0) total += static_cast<std::uint64_t>(info.st_size);
  }
  return total;
}

std::vector<std::string> numbered_txt_paths(const std::vector<std::uint32_t>& numbers, const std::string& folder) {
  std::vector<std::string> paths;
  paths.reserve(numbers.size());
  for (const std::uint32_t number : numbers) paths.push_back(folder + "/" + std::to_string(number) + ".txt");
  return paths;
}

}  // namespace norva::handler::file
