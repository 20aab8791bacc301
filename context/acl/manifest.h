// The manifest table: for the framework core and each plugin, the permissions a capability can
// grant to the front end and the sets that bundle them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace norva::context::acl {

struct Permission {
  std::string identifier;
  std::optional<std::string> description;
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
  std::optional<std::vector<nlohmann::json>> scope_allow;
  std::optional<std::vector<nlohmann::json>> scope_deny;
  std::optional<std::vector<std::string>> platforms;
  std::optional<unsigned> version;
};

struct PermissionSet {
  std::string identifier;
  std::string description;
  // A bare identifier names an entry of the same manifest; "manifest:entry" one of another.
  std::vector<std::string> members;
};

struct PermissionManifest {
  std::optional<PermissionSet> default_set;
  std::map<std::string, Permission> permissions;
  std::map<std::string, PermissionSet> permission_sets;
  std::optional<nlohmann::json> global_scope_schema;
};

// Ordered by identifier in byte order: "core", "core:app", … "core:window", "dialog", … "updater".
using ManifestTable = std::map<std::string, PermissionManifest>;

// The seventeen entries: the framework core and its nine modules, then the seven plugins.
ManifestTable build_manifest_table();

// The pieces, for the table above and its tests.
void add_core_manifests(ManifestTable& table);
void add_plugin_manifests(ManifestTable& table);

// The allow and deny permission of one command ("allow-set-title" / "deny-set-title").
void add_command_permissions(PermissionManifest& manifest, const std::vector<std::string>& commands);

// The framework-version query of "core:app".
inline constexpr const char* kShellVersionCommand = "shell_version";

}  // namespace norva::context::acl
