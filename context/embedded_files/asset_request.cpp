#include "context/embedded_files/asset_request.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "config/codec/utf8.h"

namespace norva::context {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// Each maximal ill-formed subsequence becomes one U+FFFD.
std::string replace_bad_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t bad = 0;
    const std::size_t length = codec::utf8::sequence_length(p + i, s.size() - i, bad);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      i += bad;
    } else {
      out.append(s.substr(i, length));
      i += length;
    }
  }
  return out;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

// The HTML openings of the web's content sniffing rules, each followed by a blank or ">".
bool looks_like_html(std::string_view body) {
  std::size_t start = 0;
  while (start < body.size() && (body[start] == ' ' || body[start] == '\t' || body[start] == '\n' ||
                                 body[start] == '\r' || body[start] == '\f')) {
    ++start;
  }
  const std::string_view text = body.substr(start);
  static constexpr std::array<std::string_view, 17> kOpenings = {
      "<!DOCTYPE HTML", "<HTML", "<HEAD", "<SCRIPT", "<IFRAME", "<H1", "<DIV", "<FONT", "<TABLE",
      "<A", "<STYLE", "<TITLE", "<B", "<BODY", "<BR", "<P", "<!--"};
  for (const std::string_view opening : kOpenings) {
    if (!starts_with_ignoring_case(text, opening) || text.size() == opening.size()) continue;
    const char next = text[opening.size()];
    if (next == ' ' || next == '>') return true;
  }
  return false;
}

std::optional<std::string_view> sniffed_type(std::string_view body) {
  if (body.starts_with("\x89PNG\r\n\x1a\n")) return "image/png";
  if (body.starts_with("\xFF\xD8\xFF")) return "image/jpeg";
  if (body.starts_with("GIF87a") || body.starts_with("GIF89a")) return "image/gif";
  if (body.starts_with(std::string_view("\0asm", 4))) return "application/wasm";
  if (body.starts_with("<?xml")) return "text/xml";
  if (looks_like_html(body)) return "text/html";
  return std::nullopt;
}

std::string_view type_of_extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  std::string extension(dot == std::string_view::npos ? name : name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes = {{
      {"css", "text/css"},          {"less", "text/css"},
      {"sass", "text/css"},         {"styl", "text/css"},
      {"csv", "text/csv"},          {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},
      {"js", "text/javascript"},    {"mjs", "text/javascript"},
      {"json", "application/json"}, {"jsonld", "application/ld+json"},
      {"mp4", "video/mp4"},         {"bin", "application/octet-stream"},
      {"rtf", "application/rtf"},   {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
  }};
  for (const auto& [ext, type] : kTypes) {
    if (ext == extension) return type;
  }
  return "text/html";
}

}  // namespace

std::string asset_name_from_url(std::string_view url, std::string_view origin) {
  url = url.substr(0, url.find_first_of("?#"));
  std::string_view path = url.starts_with(origin) ? url.substr(origin.size()) : std::string_view();
  if (path.ends_with('/')) path.remove_suffix(1);
  const std::string decoded = replace_bad_utf8(percent_decode(path));
  if (decoded.empty()) return "index.html";
  return decoded.substr(1);
}

std::string asset_key(std::string_view name) {
  std::string key;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view segment = name.substr(start, end - start);
    if (!segment.empty() && segment != ".") {
      key += '/';
      key += segment;
    }
    start = end + 1;
  }
  return key.empty() ? "/" : key;
}

std::string asset_content_type(std::string_view name, std::string_view body) {
  if (name.ends_with(".svg")) return "image/svg+xml";
  if (const auto sniffed = sniffed_type(body); sniffed && *sniffed != "text/plain") return std::string(*sniffed);
  return std::string(type_of_extension(name));
}

AssetAnswer serve_asset(std::string_view url, std::string_view origin, const AssetLookup& lookup) {
  const std::string name = asset_name_from_url(url, origin);
  AssetAnswer answer;
  auto found = lookup(asset_key(name));
  if (!found) {
    answer.debug_lines.push_back("Asset `" + name + "` not found; fallback to " + name + ".html");
    found = lookup(asset_key(name + ".html"));
  }
  if (!found) {
    answer.debug_lines.push_back("Asset `" + name + "` not found; fallback to " + name + "/index.html");
    found = lookup(asset_key(name + "/index.html"));
  }
  if (!found) {
    answer.debug_lines.push_back("Asset `" + name + "` not found; fallback to index.html");
    found = lookup(asset_key("index.html"));
  }
  if (!found) {
    answer.status = 500;
    answer.content_type = "text/plain";
    answer.body = "asset not found: " + name;
    return answer;
  }
  answer.content_type = asset_content_type(name, *found);
  answer.body = std::move(*found);
  return answer;
}

AssetAnswer serve_embedded_file(const EmbeddedFileTable& table, std::string_view url, std::string_view origin) {
  return serve_asset(url, origin, [&table](std::string_view key) { return lookup_embedded_file(table, key); });
}

}  // namespace norva::context
