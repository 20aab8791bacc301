/*
 * Joins a base address and a path, then accepts the result only if it still points at the base's
 * server. The base is parsed alone first to get its scheme, host and port; the joined text is
 * parsed next, and the two triples must match before curl's rewritten form is returned.
 */
#include "handler/firmware/request_url.h"

#include <curl/curl.h>

#include <memory>
#include <optional>

namespace norva::handler::firmware {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using Url = std::unique_ptr<CURLU, UrlDeleter>;

struct CurlText {
  char* text = nullptr;
  ~CurlText() { curl_free(text); }
};

// The text is copied into the returned string before CurlText frees curl's buffer.
std::optional<std::string> part(CURLU* url, CURLUPart which, unsigned flags = 0) {
  CurlText value;
  if (curl_url_get(url, which, &value.text, flags) != CURLUE_OK || value.text == nullptr) return std::nullopt;
  return std::string(value.text);
}

struct Authority {
  std::string scheme;
  std::string host;
  std::string port;
  bool operator==(const Authority&) const = default;
};

Result<Authority> authority_of(CURLU* url) {
  auto scheme = part(url, CURLUPART_SCHEME);
  auto host = part(url, CURLUPART_HOST);
  auto port = part(url, CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || !port) return Error{"the address has no scheme, host or port"};
  if (*scheme != "http" && *scheme != "https") return Error{"the scheme " + *scheme + " is not http or https"};
  return Authority{*scheme, *host, *port};
}

Result<Url> parse(const std::string& text) {
  Url url(curl_url());
  if (!url) return Error{"out of memory"};
  // With flags 0 curl does not guess a missing scheme, so "localhost:8992/x" fails instead of
  // being taken as http.
  const CURLUcode code = curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0);
  if (code != CURLUE_OK) return Error{"bad address \"" + text + "\": " + curl_url_strerror(code)};
  return url;
}

}  // namespace

Result<std::string> request_url(const std::string& base, const std::string& path_and_query) {
  auto base_url = parse(base);
  if (!base_url) return Error{base_url.error()};
  auto base_authority = authority_of(base_url->get());
  if (!base_authority) return Error{"service base: " + base_authority.error()};
  auto url = parse(base + path_and_query);
  if (!url) return Error{url.error()};
  auto authority = authority_of(url->get());
  if (!authority) return Error{authority.error()};
  if (!(*authority == *base_authority)) {
    return Error{"the address " + base + path_and_query + " leaves the service " + base};
  }
  auto text = part(url->get(), CURLUPART_URL);
  if (!text) return Error{"bad address \"" + base + path_and_query + "\""};
  return *text;
}

}  // namespace norva::handler::firmware
