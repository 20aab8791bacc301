// Fuzz target: the URL pattern matcher and the path glob, with a pattern and a subject split at the
// first line feed. Neither may crash, hang or read outside its input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "context/acl/path_glob.h"
#include "context/acl/url_pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\n');
  const std::string_view pattern = input.substr(0, split);
  const std::string_view subject = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  (void)norva::context::acl::url_pattern_matches(pattern, subject);
  (void)norva::context::acl::parse_url(subject);
  (void)norva::context::acl::wildcard_matches(pattern, subject);
  static const norva::context::acl::BaseDirectories bases = {{"$APPDATA", "/data"}, {"$TEMP", "/tmp"}};
  (void)norva::context::acl::path_glob_matches(pattern, std::string(subject), bases);
  return 0;
}
