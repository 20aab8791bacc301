/*
 * Builds the table in which permission references are looked up, starting with the modules of the
 * program's core. Each module's command names are turned into one allowing and one denying
 * permission apiece, plus a default set that selects some of the allowing ones. A further entry,
 * "core", owns no permissions and only bundles the default sets of the modules, so a single
 * reference to it reaches them all. Members are stored as names and followed only when grants are
 * resolved, so the table has to be complete by then but can be filled in any order.
 */
#include <algorithm>

#include "context/acl/manifest.h"

namespace norva::context::acl {

namespace {

// The result must match the spelling used in capability references, or those references resolve to
// nothing.
std::string hyphenated(std::string command) {
  std::replace(command.begin(), command.end(), '_', '-');
  return command;
}

// The first list decides which permissions exist, the second which of them the default set grants.
// A command found only in the first, such as "destroy" of the window module, needs a reference of
// its own before a request for it is admitted.
struct CoreModule {
  const char* identifier;
  std::vector<std::string> commands;
  std::vector<std::string> default_commands;  // in the order of the default set
};

// Every default command must also be in its module's command list. Otherwise the default set names
// a permission that does not exist, resolving "core:default" fails, and building the application's
// authority throws. Command names keep their underscores here, since requests use that spelling.
std::vector<CoreModule> core_modules() {
  return {
      {"core:app",
       {"app_hide", "app_show", "default_window_icon", "name", "set_app_theme", kShellVersionCommand, "version"},
       {"version", "name", kShellVersionCommand}},
      {"core:event", {"emit", "emit_to", "listen", "unlisten"}, {"listen", "unlisten", "emit", "emit_to"}},
      {"core:image",
       {"from_bytes", "from_path", "new", "rgba", "size"},
       {"new", "from_bytes", "from_path", "rgba", "size"}},
      {"core:menu",
       {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup", "prepend",
        "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
        "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon", "set_text",
        "text"},
       {"new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup", "create_default",
        "set_as_app_menu", "set_as_window_menu", "text", "set_text", "is_enabled", "set_enabled", "set_accelerator",
        "set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp", "is_checked", "set_checked", "set_icon"}},
      {"core:path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"},
       {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute"}},
      {"core:resources", {"close"}, {"close"}},
      {"core:tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
        "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"},
       {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title", "set_visible",
        "set_temp_dir_path", "set_icon_as_template", "set_show_menu_on_left_click"}},
      {"core:webview",
       {"clear_all_browsing_data", "create_webview", "create_webview_window", "get_all_webviews",
        "internal_toggle_devtools", "print", "reparent", "set_webview_focus", "set_webview_position",
        "set_webview_size", "set_webview_zoom", "webview_close", "webview_hide", "webview_position", "webview_show",
        "webview_size"},
       {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"}},
      {"core:window",
       {"available_monitors", "center", "close", "create", "current_monitor", "cursor_position", "destroy",
        "get_all_windows", "hide", "inner_position", "inner_size", "internal_toggle_maximize", "is_closable",
        "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
        "is_minimizable", "is_minimized", "is_resizable", "is_visible", "maximize", "minimize", "monitor_from_point",
        "outer_position", "outer_size", "primary_monitor", "request_user_attention", "scale_factor",
        "set_always_on_bottom", "set_always_on_top", "set_closable", "set_content_protected", "set_cursor_grab",
        "set_cursor_icon", "set_cursor_position", "set_cursor_visible", "set_decorations", "set_effects",
        "set_enabled", "set_focus", "set_fullscreen", "set_icon", "set_ignore_cursor_events", "set_max_size",
        "set_maximizable", "set_min_size", "set_minimizable", "set_position", "set_progress_bar", "set_resizable",
        "set_shadow", "set_size", "set_size_constraints", "set_skip_taskbar", "set_theme", "set_title",
        "set_title_bar_style", "set_visible_on_all_workspaces", "show", "start_dragging", "start_resize_dragging",
        "theme", "title", "toggle_maximize", "unmaximize", "unminimize"},
       {"get_all_windows", "scale_factor", "inner_position", "outer_position", "inner_size", "outer_size",
        "is_fullscreen", "is_minimized", "is_maximized", "is_focused", "is_decorated", "is_resizable",
        "is_maximizable", "is_minimizable", "is_closable", "is_visible", "is_enabled", "title", "current_monitor",
        "primary_monitor", "monitor_from_point", "available_monitors", "cursor_position", "theme",
        "internal_toggle_maximize"}},
  };
}

}  // namespace

// For "set_title" this adds "allow-set-title" and "deny-set-title". Both hold the command in its
// original spelling, because the grant key is built from it and must equal the request name, as in
// "plugin:window|set_title".
void add_command_permissions(PermissionManifest& manifest, const std::vector<std::string>& commands) {
  for (const std::string& command : commands) {
    Permission allow;
    allow.identifier = "allow-" + hyphenated(command);
    allow.description = "Enables the " + command + " command without any pre-configured scope.";
    // One command per permission lets a capability grant single operations without pulling in
    // others.
    allow.allowed_commands = {command};
    Permission deny;
    deny.identifier = "deny-" + hyphenated(command);
    deny.description = "Denies the " + command + " command without any pre-configured scope.";
    deny.denied_commands = {command};
    manifest.permissions.emplace(allow.identifier, allow);
    manifest.permissions.emplace(deny.identifier, deny);
  }
}

void add_core_manifests(ManifestTable& table) {
  PermissionSet core_default{"default", "Default core plugins set which includes:\n", {}};
  // This order, not that of the module list, fixes the members and the lines of the description. A
  // module added to core_modules must also be named here to be part of "core:default", and a name
  // without a module makes that reference fail to resolve.
  const char* const order[] = {"core:path", "core:event", "core:window",    "core:webview", "core:app",
                               "core:image", "core:resources", "core:menu", "core:tray"};
  for (const char* module : order) {
    // The member carries its full manifest name; a plain "default" would be looked up in "core"
    // itself and lead back to this same set.
    core_default.members.push_back(std::string(module) + ":default");
    core_default.description += "- '" + std::string(module) + ":default'\n";
  }
  // Indexing creates the "core" entry, which receives a default set and no permissions.
  // "core:default" therefore resolves, while something like "core:allow-close" does not.
  table["core"].default_set = core_default;

  for (const CoreModule& module : core_modules()) {
    // The reference points at the entry inside the table, so what follows fills it in place. For
    // "core:resources" the result is "allow-close", "deny-close" and a default set holding
    // "allow-close", which ends up as a grant for "plugin:resources|close".
    PermissionManifest& manifest = table[module.identifier];
    add_command_permissions(manifest, module.commands);
    PermissionSet set{"default", "Default permissions for the plugin.", {}};
    // These members have no colon, so they are looked up in this module's own manifest. That keeps
    // apart equal names such as "allow-close" of the window and resources modules.
    for (const std::string& command : module.default_commands) set.members.push_back("allow-" + hyphenated(command));
    manifest.default_set = set;
  }
}

// Both steps write into the same table, which is returned by value and belongs to the caller. It
// has to be finished before grants are resolved, since a reference to an absent manifest is an
// error there.
ManifestTable build_manifest_table() {
  ManifestTable table;
  add_core_manifests(table);
  add_plugin_manifests(table);
  return table;
}

}  // namespace norva::context::acl
