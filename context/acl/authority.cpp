/*
 * Decides whether a named request may run, by filtering the grants stored under its exact name
 * against the page's origin and the window and web-view labels. The grants are resolved once, when
 * the authority is built, and the checks only read them. Callers get copies of the admitted grants
 * and can follow a grant's scope id to its scope values through the lookup methods.
 */
#include "context/acl/authority.h"

#include <stdexcept>

#include "context/acl/capabilities.h"
#include "context/acl/url_pattern.h"

namespace norva::context::acl {

namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

// Local and remote never match each other, and the URL is compared only when both sides are
// remote.
bool origin_matches(const GrantOrigin& grant, const PageOrigin& page) {
  if (grant.local != page.local) return false;
  return grant.local || url_pattern_matches(grant.remote_pattern, page.url);
}

// An empty pattern list matches nothing, so a grant with neither windows nor web views admits no
// request.
bool any_label_matches(const std::vector<std::string>& patterns, std::string_view label) {
  for (const std::string& pattern : patterns) {
    if (wildcard_matches(pattern, label)) return true;
  }
  return false;
}

}  // namespace

Authority::Authority(ManifestTable manifests, ResolvedGrants grants)
    : manifests_(std::move(manifests)), grants_(std::move(grants)) {}

Result<std::vector<CommandGrant>> Authority::check(std::string_view name, std::string_view window,
                                                   std::string_view webview, const PageOrigin& origin) const {
  std::vector<CommandGrant> admitted;
  if (const auto found = grants_.allowed.find(std::string(name)); found != grants_.allowed.end()) {
    for (const CommandGrant& grant : found->second) {
      if (!origin_matches(grant.origin, origin)) continue;
      if (any_label_matches(grant.webviews, webview) || any_label_matches(grant.windows, window)) {
        admitted.push_back(grant);
      }
    }
  }
  // An empty result is an error only for plugin names, unless the application has a manifest of
  // its own, which puts its other commands under the same rule.
  if ((name.starts_with(kPluginPrefix) || has_app_manifest()) && admitted.empty()) {
    return make_error("Command " + std::string(name) + " not allowed by ACL");
  }
  return admitted;
}

bool Authority::has_app_manifest() const { return manifests_.contains("__app-acl__"); }

// Null means that no scope has this id. The pointer refers into this object's map, so it must not
// outlive the authority.
const GrantScope* Authority::command_scope(std::uint64_t id) const {
  const auto found = grants_.command_scopes.find(id);
  return found == grants_.command_scopes.end() ? nullptr : &found->second;
}

const GrantScope* Authority::global_scope(std::string_view plugin) const {
  const auto found = grants_.global_scopes.find(std::string(plugin));
  return found == grants_.global_scopes.end() ? nullptr : &found->second;
}

// The grants are resolved while the manifest table is still intact; moving the table into the
// authority first would leave nothing to resolve against.
std::shared_ptr<const Authority> build_application_authority(std::string_view service_base) {
  ManifestTable manifests = build_manifest_table();
  auto grants = resolve_grants(manifests, application_capabilities(service_base));
  // The capabilities are built-in data: a reference that resolves to nothing is a defect of the build.
  if (!grants) throw std::logic_error("built-in capabilities do not resolve: " + grants.error());
  return std::make_shared<const Authority>(std::move(manifests), std::move(grants).value());
}

PluginRequest split_plugin_request(std::string_view name) {
  if (!name.starts_with(kPluginPrefix)) return {};
  name.remove_prefix(kPluginPrefix.size());
  const std::size_t bar = name.find('|');
  if (bar == std::string_view::npos) return {std::string(name), ""};
  const std::string_view rest = name.substr(bar + 1);
  // Anything after a second bar is dropped: "plugin:http|fetch|extra" gives "http" and "fetch".
  // Without a second bar, find returns npos and substr keeps the whole rest.
  return {std::string(name.substr(0, bar)), std::string(rest.substr(0, rest.find('|')))};
}

}  // namespace norva::context::acl
