// The access check every front-end request passes before it is dispatched: a "plugin:" request runs
// only when a grant admits it for the sending window and kind of page.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/result.h"
#include "context/acl/grants.h"
#include "context/acl/manifest.h"

namespace norva::context::acl {

class Authority {
 public:
  Authority(ManifestTable manifests, ResolvedGrants grants);

  // The admitted grants of a request, in list order: those whose origin matches the page and whose
  // web-view patterns match `webview` or, failing that, whose window patterns match `window`.
  // A "plugin:" request left with none is refused with "Command <name> not allowed by ACL"; any other
  // name passes with no grants (the manifest table has no entry for the application itself).
  Result<std::vector<CommandGrant>> check(std::string_view name, std::string_view window, std::string_view webview,
                                          const PageOrigin& origin) const;

  // Whether the manifest table holds an entry for the application itself ("__app-acl__").
  bool has_app_manifest() const;

  const GrantScope* command_scope(std::uint64_t id) const;
  const GrantScope* global_scope(std::string_view plugin) const;

  const ManifestTable& manifests() const { return manifests_; }
  const ResolvedGrants& grants() const { return grants_; }

 private:
  ManifestTable manifests_;
  ResolvedGrants grants_;
};

// The program's authority: the manifest table and the grants of its capabilities, the remote
// service at `service_base` in the HTTP scope.
std::shared_ptr<const Authority> build_application_authority(std::string_view service_base);

// The plugin and operation of a request name: "plugin:fs|exists" -> {"fs", "exists"}.
struct PluginRequest {
  std::string plugin;
  std::string operation;
};
PluginRequest split_plugin_request(std::string_view name);

}  // namespace norva::context::acl
