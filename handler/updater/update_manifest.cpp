/*
 * Turns the manifest's JSON into an UpdateManifest for one platform and compares version texts.
 * parse_update_manifest reads members through text_member and stops at the first one that is
 * wrong, so the order of the reads decides which failure is reported. is_newer_version parses both
 * texts into three numbers and a pre-release part before it compares them. The JSON parser runs
 * without exceptions, and malformed input comes back as an error.
 */
#include "handler/updater/update_manifest.h"

#include <array>
#include <charconv>
#include <compare>

#include <nlohmann/json.hpp>

namespace norva::handler::updater {
namespace {

using nlohmann::json;

// A null member counts as missing: an error when required, else an empty text. `where` is the path
// put before the key in messages, as in "platforms.linux-x86_64.url".
Result<std::string> text_member(const json& object, const char* key, bool required, const std::string& where) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    if (required) return Error{"update manifest: missing `" + where + key + "`"};
    return std::string();
  }
  if (!it->is_string()) return Error{"update manifest: `" + where + key + "` is not a text"};
  return it->get<std::string>();
}

struct Version {
  std::array<std::uint64_t, 3> numbers{};
  std::string pre_release;  // empty: a release
};

Result<Version> parse_version(std::string_view text) {
  const std::string original(text);
  if (text.starts_with('v')) text.remove_prefix(1);
  // Build data goes before the search for a dash, or "5.5.1+a-b" would be read as the pre-release
  // "b".
  if (const auto plus = text.find('+'); plus != std::string_view::npos) text = text.substr(0, plus);
  Version version;
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    version.pre_release = std::string(text.substr(dash + 1));
    text = text.substr(0, dash);
    if (version.pre_release.empty()) return Error{"not a version: \"" + original + "\""};
  }
  for (std::size_t i = 0; i < 3; ++i) {
    const auto dot = text.find('.');
    const std::string_view part = i < 2 ? text.substr(0, dot) : text;
    // The third part is all the remaining text, so it needs no dot. A lone "0" is allowed but "05"
    // is not.
    if ((i < 2 && dot == std::string_view::npos) || part.empty() || (part.size() > 1 && part[0] == '0')) {
      return Error{"not a version: \"" + original + "\""};
    }
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), version.numbers[i]);
    if (error != std::errc() || end != part.data() + part.size()) return Error{"not a version: \"" + original + "\""};
    if (i < 2) text.remove_prefix(dot + 1);
  }
  return version;
}

}  // namespace

Result<UpdateManifest> parse_update_manifest(std::string_view json_text, std::string_view platform) {
  // The false turns exceptions off; bad JSON gives a discarded value, tested next.
  const json document = json::parse(json_text, nullptr, false);
  if (document.is_discarded()) return Error{"update manifest: not JSON"};
  if (!document.is_object()) return Error{"update manifest: not a JSON object"};
  UpdateManifest manifest;
  auto version = text_member(document, "version", true, "");
  if (!version) return Error{version.error()};
  auto notes = text_member(document, "notes", false, "");
  if (!notes) return Error{notes.error()};
  auto date = text_member(document, "pub_date", false, "");
  if (!date) return Error{date.error()};
  const auto platforms = document.find("platforms");
  if (platforms == document.end() || !platforms->is_object()) return Error{"update manifest: missing `platforms`"};
  const std::string where = "platforms." + std::string(platform) + ".";
  // Only the entry of the requested platform is examined, so faults in other entries go unnoticed.
  const auto entry = platforms->find(std::string(platform));
  if (entry == platforms->end() || !entry->is_object()) {
    return Error{"update manifest: no package for " + std::string(platform)};
  }
  auto url = text_member(*entry, "url", true, where);
  if (!url) return Error{url.error()};
  auto signature = text_member(*entry, "signature", true, where);
  if (!signature) return Error{signature.error()};
  // Filled by position with five texts, so the order must match the struct's; the compiler would
  // not notice a swap.
  return UpdateManifest{*version, *notes, *date, *url, *signature};
}

Result<bool> is_newer_version(std::string_view candidate, std::string_view current) {
  auto a = parse_version(candidate);
  if (!a) return Error{a.error()};
  auto b = parse_version(current);
  if (!b) return Error{b.error()};
  // Arrays compare from the first number on, as numbers: 5.10.0 is later than 5.6.0.
  if (a->numbers != b->numbers) return a->numbers > b->numbers;
  // With equal numbers, a release is later than a pre-release, and two releases are equal, hence
  // not newer.
  if (a->pre_release.empty() || b->pre_release.empty()) return a->pre_release.empty() && !b->pre_release.empty();
  return a->pre_release > b->pre_release;
}

}  // namespace norva::handler::updater
