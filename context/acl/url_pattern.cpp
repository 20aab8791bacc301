/*
 * Splits a URL into normalised parts and decides whether it fits a pattern. The pattern goes
 * through parse_url as well, so both sides get the same lower-casing, default-port removal and
 * dot-segment handling before they are compared. Its host is taken out first, because parse_url
 * refuses "*" there. Text that does not parse, on either side, matches nothing.
 */
#include "context/acl/url_pattern.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace norva::context::acl {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes from 0x80 up would be as plain char.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool special_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp";
}

std::string default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return "80";
  if (scheme == "https" || scheme == "wss") return "443";
  if (scheme == "ftp") return "21";
  return "";
}

// Expects a leading "/" and keeps a stack of segments that ".." pops: "/a/b/../c" gives "/a/c",
// and at the root ".." is dropped.
std::string remove_dot_segments(std::string_view path) {
  std::vector<std::string_view> segments;
  std::size_t start = 1;
  // "<=" lets a final "/" yield one last empty segment, so "/a/" keeps its slash.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    const bool last = end == path.size();
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
      // A closing ".." or "." names a folder, so the slash stays: "/a/b/.." gives "/a/".
      if (last) segments.push_back("");
    } else if (segment == ".") {
      if (last) segments.push_back("");
    } else {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string_view segment : segments) {
    out += '/';
    out += segment;
  }
  return out.empty() ? "/" : out;
}

bool host_character(unsigned char c) {
  return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '*' || c >= 0x80;
}

}  // namespace

std::optional<ParsedUrl> parse_url(std::string_view text) {
  ParsedUrl url;
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0]))) {
    return std::nullopt;
  }
  for (const char c : text.substr(0, colon)) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  url.scheme = lower(text.substr(0, colon));
  std::string rest(text.substr(colon + 1));
  if (special_scheme(url.scheme)) std::replace(rest.begin(), rest.end(), '\\', '/');
  if (!rest.starts_with("//")) return std::nullopt;
  rest.erase(0, 2);

  const std::size_t authority_end = std::min(rest.find_first_of("/?#"), rest.size());
  std::string authority = rest.substr(0, authority_end);
  std::string tail = rest.substr(authority_end);
  // The last "@" divides, so in "a@b@host" the host is "host" and the user part "a@b".
  if (const std::size_t at = authority.rfind('@'); at != std::string::npos) {
    url.userinfo = authority.substr(0, at);
    authority.erase(0, at + 1);
  }
  std::string port;
  // Colons inside brackets belong to the address: "[::1]:8080" gives host "[::1]", brackets kept,
  // and port "8080".
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string::npos) return std::nullopt;
    url.host = lower(authority.substr(0, close + 1));
    const std::string after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return std::nullopt;
      port = after.substr(1);
    }
  } else {
    const std::size_t port_colon = authority.find(':');
    url.host = lower(authority.substr(0, port_colon));
    if (port_colon != std::string::npos) port = authority.substr(port_colon + 1);
    if (url.host.empty() && special_scheme(url.scheme)) return std::nullopt;
    for (const char c : url.host) {
      if (!host_character(static_cast<unsigned char>(c)) || c == '*') return std::nullopt;
    }
  }
  if (!port.empty()) {
    // The five-digit limit also keeps std::stoi from throwing on overflow.
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); })) {
      return std::nullopt;
    }
    const int number = std::stoi(port);
    if (number > 65535) return std::nullopt;
    // Rewriting the number drops leading zeros, so for http "0080" becomes "80" and is then
    // cleared as the default.
    port = std::to_string(number);
    if (port == default_port(url.scheme)) port.clear();
  }
  url.port = port;

  // The fragment is cut before the query, since a "?" after "#" belongs to the fragment: "/a#b?c"
  // has no query.
  const std::size_t hash = tail.find('#');
  if (hash != std::string::npos) {
    url.fragment = tail.substr(hash + 1);
    tail.erase(hash);
  }
  const std::size_t question = tail.find('?');
  if (question != std::string::npos) {
    url.query = tail.substr(question + 1);
    tail.erase(question);
  }
  url.path = remove_dot_segments(tail.empty() ? "/" : tail);
  for (const char c : url.path) {
    if (static_cast<unsigned char>(c) < 0x20 || c == ' ') return std::nullopt;
  }
  return url;
}

bool url_pattern_matches(std::string_view pattern_text, std::string_view url_text) {
  // The pattern is read as a URL whose host and path may hold "*".
  std::string pattern_source(pattern_text);
  const std::size_t scheme_end = pattern_source.find("://");
  if (scheme_end == std::string::npos) return false;
  const std::size_t host_start = scheme_end + 3;
  const std::size_t host_end = std::min(pattern_source.find_first_of(":/", host_start), pattern_source.size());
  const std::string host_pattern = lower(pattern_source.substr(host_start, host_end - host_start));
  pattern_source.replace(host_start, host_end - host_start, "pattern.host");
  const auto pattern = parse_url(pattern_source);
  const auto url = parse_url(url_text);
  if (!pattern || !url) return false;
  return pattern->scheme == url->scheme && wildcard_matches(host_pattern, url->host) && pattern->port == url->port &&
         wildcard_matches(pattern->path, url->path);
}

}  // namespace norva::context::acl
