// Answering the web view's requests for the program's own origin from a table of files: the
// embedded table, or (for tests and development) a folder walked once into a table of the same keys.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "context/embedded_files/embedded_file_table.h"

namespace norva::context {

struct AssetAnswer {
  int status = 200;          // 200, or 500 when not even the entry page is there
  std::string content_type;
  std::string body;
  // Debug lines of the fallbacks taken ("Asset `login` not found; fallback to login.html").
  std::vector<std::string> debug_lines;
};

// The decoded bytes of a key, or nothing.
using AssetLookup = std::function<std::optional<std::string>(std::string_view key)>;

// The name a request URL asks for: cut at "?" or "#", the part behind `origin` (empty when the URL
// does not begin with it), one trailing "/" removed, percent-decoded (bytes that are no UTF-8 become
// U+FFFD); "index.html" for the empty path, else the path without its first character.
std::string asset_name_from_url(std::string_view url, std::string_view origin);

// The table key of a name: a "/" in front, "\" read as "/", empty and "." segments dropped, ".."
// left in place, no trailing "/".
std::string asset_key(std::string_view name);

// The content type of `body` served for `name`: ".svg" names as SVG, then the bytes' signature,
// then the name's extension.
std::string asset_content_type(std::string_view name, std::string_view body);

// One complete answer for a request URL: the name, the name with ".html", with "/index.html", then
// the entry page.
AssetAnswer serve_asset(std::string_view url, std::string_view origin, const AssetLookup& lookup);

// serve_asset over the embedded table.
AssetAnswer serve_embedded_file(const EmbeddedFileTable& table, std::string_view url, std::string_view origin);

}  // namespace norva::context
