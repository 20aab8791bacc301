// URLs and the URL patterns of the HTTP scope ("http://localhost:8992/*"): scheme, host and port as
// written, "*" in the host or path matching any run of characters; user, query and fragment free.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "context/acl/wildcard.h"

namespace norva::context::acl {

struct ParsedUrl {
  std::string scheme;    // lower case
  std::string userinfo;
  std::string host;      // lower case
  std::string port;      // empty for the scheme's default port
  std::string path;      // "/" at least, dot segments resolved
  std::string query;
  std::string fragment;
};

// A hierarchical URL ("scheme://host[:port]/path?query#fragment"); nothing for anything else, for a
// port that is no number up to 65535, or a host with blanks, controls or characters no host has.
std::optional<ParsedUrl> parse_url(std::string_view text);

// True when `url` parses and its scheme, host, port and path match those of `pattern`.
bool url_pattern_matches(std::string_view pattern, std::string_view url);

}  // namespace norva::context::acl
