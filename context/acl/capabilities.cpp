/*
 * Lists what the application's windows may do and flattens those references into the per-command
 * grants that the access check reads. A reference is split into manifest and entry, sets are
 * followed down to single permissions, and each command found there becomes a grant carrying the
 * windows, web views and origin of its capability. Scope values go either to the grants themselves
 * or to the plugin as a whole, depending on whether the reference led to a command. The first
 * reference that cannot be resolved ends the whole resolution.
 */
#include "context/acl/capabilities.h"

#include <functional>

namespace norva::context::acl {

namespace {

using nlohmann::json;

// Window operations granted beyond the window module's default set.
const char* const kExtraWindowCommands[] = {
    "center", "close", "create", "hide", "maximize", "minimize", "request_user_attention", "set_always_on_top",
    "set_closable", "set_content_protected", "set_cursor_grab", "set_cursor_icon", "set_cursor_position",
    "set_cursor_visible", "set_decorations", "set_focus", "set_fullscreen", "set_icon", "set_ignore_cursor_events",
    "set_max_size", "set_maximizable", "set_min_size", "set_minimizable", "set_position", "set_resizable",
    "set_size", "set_skip_taskbar", "set_title", "show", "start_dragging", "toggle_maximize", "unmaximize",
    "unminimize"};

// Permission identifiers use hyphens where commands use underscores: "set_title" is granted
// through "allow-set-title".
std::string hyphenated(std::string command) {
  for (char& c : command) {
    if (c == '_') c = '-';
  }
  return command;
}

// Requests name built-in modules without the "core:" part, so grants of "core:window" must be
// filed under "plugin:window|".
std::string plugin_of(const std::string& manifest) {
  return manifest.starts_with("core:") ? manifest.substr(5) : manifest;
}

}  // namespace

std::vector<json> http_scope(std::string_view service_base) {
  std::string base(service_base);
  while (base.ends_with('/')) base.pop_back();
  return {json{{"url", "http://localhost:1420/*"}}, json{{"url", "http://localhost:8992/*"}},
          json{{"url", base + "/*"}}};
}

std::vector<Capability> application_capabilities(std::string_view service_base) {
  Capability updater{"desktop-capability", {}, {}, true, {}, {{"updater:default", {}, {}}}};

  Capability windows{"default", {"loginScreen", "main"}, {}, true, {}, {}};
  // References added this way carry no scope entries, so their grants get no scope id.
  auto add = [&windows](std::string reference) { windows.permissions.push_back({std::move(reference), {}, {}}); };
  add("core:default");
  add("core:app:allow-app-hide");
  add("core:app:allow-app-show");
  add("core:webview:allow-print");
  for (const char* command : kExtraWindowCommands) add("core:window:allow-" + hyphenated(command));
  add("dialog:default");
  add("fs:default");
  for (const char* command : {"copy_file", "exists", "mkdir", "read_dir", "read_file", "remove", "remove", "rename",
                              "write_file"}) {
    add("fs:allow-" + hyphenated(command));
  }
  // The patterns are stored as written; nothing here expands $APPDATA or $TEMP.
  windows.permissions.push_back({"fs:scope", {"**", "**/*", "$APPDATA/**", "$TEMP/**"}, {}});
  windows.permissions.push_back({"http:default", http_scope(service_base), {}});
  add("log:default");
  add("shell:default");
  add("shell:allow-execute");
  add("updater:default");
  add("updater:allow-check");
  // The order matters to readers of the result: grants of one command are listed, and scope ids
  // handed out, in the order of the capabilities and their references.
  return {updater, windows};
}

Result<ResolvedGrants> resolve_grants(const ManifestTable& table, const std::vector<Capability>& capabilities) {
  ResolvedGrants grants;
  // The counter runs on across all capabilities, so an id identifies one scope in the whole
  // result.
  std::uint64_t next_scope = 1;
  std::string failure;

  for (const Capability& capability : capabilities) {
    CommandGrant base;
    base.origin.local = capability.local;
    base.windows = capability.windows;
    base.webviews = capability.webviews;

    for (const CapabilityPermission& entry : capability.permissions) {
      // The last colon separates the two parts, because manifest names may contain one themselves:
      // "core:app:allow-app-hide" is the entry "allow-app-hide" of "core:app".
      const std::size_t colon = entry.reference.rfind(':');
      if (colon == std::string::npos) return make_error("permission reference without manifest: " + entry.reference);
      // Kept per reference and set from any depth of the recursion, so a set counts as naming a
      // command as soon as one of its members does.
      bool named_command = false;
      // Resolves `identifier` inside `manifest_id`; members may name other manifests.
      std::function<bool(const std::string&, const std::string&)> resolve = [&](const std::string& manifest_id,
                                                                                 const std::string& identifier) {
        const auto manifest = table.find(manifest_id);
        if (manifest == table.end()) return false;
        const PermissionManifest& m = manifest->second;
        const PermissionSet* set = nullptr;
        if (identifier == "default" && m.default_set) set = &*m.default_set;
        // A set listed under the name takes precedence over the default set, and either one hides
        // a single permission of the same name.
        if (const auto found = m.permission_sets.find(identifier); found != m.permission_sets.end()) {
          set = &found->second;
        }
        if (set != nullptr) {
          for (const std::string& member : set->members) {
            // A member without a colon belongs to the manifest of its set, while
            // "core:path:default" leads to "default" of "core:path". Sets must not contain each
            // other in a circle, as the recursion ends only at single permissions.
            const std::size_t split = member.rfind(':');
            const bool ok = split == std::string::npos ? resolve(manifest_id, member)
                                                       : resolve(member.substr(0, split), member.substr(split + 1));
            if (!ok) {
              // Each enclosing set replaces this text on the way out, so the final message names
              // the member of the outermost set.
              failure = "unknown member " + member + " of " + manifest_id + ":" + identifier;
              return false;
            }
          }
          return true;
        }
        const auto permission = m.permissions.find(identifier);
        if (permission == m.permissions.end()) return false;
        const std::string prefix = "plugin:" + plugin_of(manifest_id) + "|";
        for (const std::string& command : permission->second.allowed_commands) {
          CommandGrant grant = base;
          // The scope entries are copied for each command: a reference with entries that leads to
          // three commands, starting at id 4, creates scopes 4, 5 and 6 with equal content.
          if (!entry.allow.empty() || !entry.deny.empty()) {
            grant.scope_id = next_scope;
            grants.command_scopes[next_scope++] = GrantScope{entry.allow, entry.deny};
          }
          // Nothing is merged, so a command reached through two references has two grants, and a
          // check can return both.
          grants.allowed[prefix + command].push_back(std::move(grant));
          named_command = true;
        }
        for (const std::string& command : permission->second.denied_commands) {
          grants.denied[prefix + command].push_back(base);
          named_command = true;
        }
        return true;
      };
      const std::string manifest_id = entry.reference.substr(0, colon);
      if (!resolve(manifest_id, entry.reference.substr(colon + 1))) {
        // An empty failure text means that the reference itself was not found, rather than a
        // member of a set.
        return make_error(failure.empty() ? "unknown permission " + entry.reference : failure);
      }
      // The plugin is taken from the reference, not from manifests its members may name. Entries
      // are appended, so several references to one plugin add up.
      if (!named_command && (!entry.allow.empty() || !entry.deny.empty())) {
        GrantScope& global = grants.global_scopes[plugin_of(manifest_id)];
        global.allow.insert(global.allow.end(), entry.allow.begin(), entry.allow.end());
        global.deny.insert(global.deny.end(), entry.deny.begin(), entry.deny.end());
      }
    }
  }
  return grants;
}

}  // namespace norva::context::acl
