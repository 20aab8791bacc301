/*
 * Fills the manifest table for the seven plugins. add_plugin_manifests is the entry point: six
 * plugins go through add_simple, which turns a command list into permissions and attaches a
 * default set, while add_fs builds the much larger file-system manifest from composite permissions
 * and the directory groups. Schemas for scope entries are attached to "fs", "http" and "shell".
 * The entries refer to each other by identifier text alone, so a renamed permission has to be
 * renamed in every member list too.
 */
#include <array>
#include <string_view>
#include <utility>

#include "context/acl/manifest.h"

namespace norva::context::acl {

namespace {

using nlohmann::json;

// The base-directory groups of the file-system plugin: "app" stands for the five application
// folders, every other group for the one variable it is named after.
const std::array<std::pair<std::string_view, std::string_view>, 24> kOneVariableGroups = {{
    {"appcache", "$APPCACHE"}, {"appconfig", "$APPCONFIG"}, {"appdata", "$APPDATA"}, {"applocaldata", "$APPLOCALDATA"},
    {"applog", "$APPLOG"},     {"audio", "$AUDIO"},         {"cache", "$CACHE"},     {"config", "$CONFIG"},
    {"data", "$DATA"},         {"desktop", "$DESKTOP"},     {"document", "$DOCUMENT"}, {"download", "$DOWNLOAD"},
    {"exe", "$EXE"},           {"font", "$FONT"},           {"home", "$HOME"},       {"localdata", "$LOCALDATA"},
    {"log", "$LOG"},           {"picture", "$PICTURE"},     {"public", "$PUBLIC"},   {"resource", "$RESOURCE"},
    {"runtime", "$RUNTIME"},   {"temp", "$TEMP"},           {"template", "$TEMPLATE"}, {"video", "$VIDEO"},
}};
// The order shows in the result: the scopes of "app" list their entries variable by variable in
// this order, and the manifest tests look at single positions.
const std::array<std::string_view, 5> kAppVariables = {"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG"};

// One group of base directories with the wording its descriptions need. The texts differ in small
// ways from one kind of description to the next, which is why there is a field for each.
struct Group {
  // Goes into the identifiers, as in "scope-audio" and "allow-audio-read".
  std::string name;
  // Each variable adds its own entries to all three scopes of the group.
  std::vector<std::string> variables;
  // How the descriptions name the group's folder: "the `$AUDIO` folder" / "the application folders".
  std::string folder;
  // Used by the recursive read and write sets.
  std::string complete_folder;
  std::string scope_folder;        // "… top level directories in <this>."
  std::string index_folder;        // "… list all files and folders in <this>."
  std::string recursive_folder;    // "… recursive access to <this>, including …"
};

// Gives 25 groups: "app" and the 24 with one variable. Their order has no effect on the table,
// because the manifest's maps sort by identifier.
std::vector<Group> groups() {
  std::vector<Group> all;
  // The values follow the order of the fields in Group. Five neighbouring fields are plain
  // strings, so two swapped texts would still compile and would show up just in the descriptions.
  all.push_back({"app", {kAppVariables.begin(), kAppVariables.end()}, "the application folders",
                 "the complete application folders", "the application folders", "the application directories",
                 "the complete application folders"});
  for (const auto& [name, variable] : kOneVariableGroups) {
    // A string, because string literals are joined to it with + below.
    const std::string v(variable);
    // For "temp" this gives "the `$TEMP` folder" and "the complete `$TEMP` folder". The index text
    // has no space after the closing backquote; the manifest tests compare it in that form.
    all.push_back({std::string(name), {v}, "the `" + v + "` folder", "the complete `" + v + "` folder",
                   "the `" + v + "` folder", "the `" + v + "`folder", "the complete `" + v + "` folder"});
  }
  return all;
}

json path_entry(const std::string& path) { return json{{"path", path}}; }

// Makes a permission that carries paths and no commands. On its own it enables nothing to call;
// the sets below pair it with a composite that brings the commands.
Permission scope_permission(std::string identifier, std::string description, std::vector<json> allow) {
  Permission p;
  p.identifier = std::move(identifier);
  p.description = std::move(description);
  p.scope_allow = std::move(allow);
  return p;
}

// The counterpart of scope_permission: commands without paths. `scope_allow` stays absent, which
// is not the same as an empty list.
Permission composite(std::string identifier, std::vector<std::string> commands, std::string description) {
  Permission p;
  p.identifier = std::move(identifier);
  p.description = std::move(description);
  p.allowed_commands = std::move(commands);
  return p;
}

void add(PermissionManifest& manifest, Permission permission) {
  // The key is copied from the identifier before the permission is moved into the value, since a
  // pair builds its first member first. emplace keeps an existing entry, so a second permission
  // with the same identifier would be dropped without notice.
  manifest.permissions.emplace(permission.identifier, std::move(permission));
}

// Chosen by argument type, so the same call form files a set in its own map. The two maps do not
// check each other for equal identifiers; a manifest test does that for "fs".
void add(PermissionManifest& manifest, PermissionSet set) {
  manifest.permission_sets.emplace(set.identifier, std::move(set));
}

// Describes a scope entry that is either a plain string or an object with one required string
// member named `key`. The entry's description appears in both forms. It is taken as JSON, so
// callers can pass a C string and have it converted once.
json text_or_object_schema(const char* title, const char* description, const char* key, const json& entry_description) {
  return json{{"$schema", "http://json-schema.org/draft-07/schema#"},
              {"anyOf",
               json::array({json{{"description", entry_description}, {"type", "string"}},
                            json{{"properties", {{key, {{"description", entry_description}, {"type", "string"}}}}},
                                 {"required", json::array({key})},
                                 {"type", "object"}}})},
              {"description", description},
              {"title", title}};
}

// A command entry comes in two shapes that share the `args` and `name` parts, so these are built
// once and copied into both.
json shell_schema() {
  // The reference has to match the key under "definitions" below letter for letter; nothing here
  // checks that it resolves.
  const json args = {{"$ref", "#/definitions/ShellScopeEntryAllowedArgs"},
                     {"description", "The allowed arguments for the command execution."}};
  const json name = {{"description", "The name for this allowed shell command configuration.\n\n"
                                     "This name will be used inside of the webview API to call this command along "
                                     "with any specified arguments."},
                     {"type", "string"}};
  // The text names the same 24 variables as kOneVariableGroups, but as fixed wording, so it does
  // not follow a change to that table.
  const json cmd = {
      {"description",
       "The command name. It can start with a variable that resolves to a system base directory. The variables are: "
       "`$AUDIO`, `$CACHE`, `$CONFIG`, `$DATA`, `$LOCALDATA`, `$DESKTOP`, `$DOCUMENT`, `$DOWNLOAD`, `$EXE`, `$FONT`, "
       "`$HOME`, `$PICTURE`, `$PUBLIC`, `$RUNTIME`, `$TEMPLATE`, `$VIDEO`, `$RESOURCE`, `$LOG`, `$TEMP`, "
       "`$APPCONFIG`, `$APPDATA`, `$APPLOCALDATA`, `$APPCACHE`, `$APPLOG`."},
      {"type", "string"}};
  // One shape requires "cmd" and "name", the other "name" and "sidecar". Since neither allows
  // further properties, an entry with both "cmd" and "sidecar" fits neither shape. The definitions
  // then build on each other: the arguments are a boolean or a list, and each list item is a fixed
  // string or an object that must have a validator and may set "raw", false by default.
  return json{
      {"$schema", "http://json-schema.org/draft-07/schema#"},
      {"anyOf",
       json::array({json{{"additionalProperties", false},
                         {"properties", {{"args", args}, {"cmd", cmd}, {"name", name}}},
                         {"required", json::array({"cmd", "name"})},
                         {"type", "object"}},
                    json{{"additionalProperties", false},
                         {"properties",
                          {{"args", args},
                           {"name", name},
                           {"sidecar", {{"description", "If this command is a sidecar command."}, {"type", "boolean"}}}}},
                         {"required", json::array({"name", "sidecar"})},
                         {"type", "object"}}})},
      {"definitions",
       {{"ShellScopeEntryAllowedArg",
         {{"anyOf",
           json::array(
               {json{{"description", "A non-configurable argument that is passed to the command in the order it was "
                                     "specified."},
                     {"type", "string"}},
                json{{"additionalProperties", false},
                     {"description", "A variable that is set while calling the command from the webview API."},
                     {"properties",
                      {{"raw",
                        {{"default", false},
                         {"description", "Marks the validator as a raw regex, meaning the plugin should not make "
                                         "any modification at runtime.\n\nThis means the regex will not match on "
                                         "the entire string by default, which might be exploited if your regex "
                                         "allow unexpected input to be considered valid. When using this option, "
                                         "make sure your regex is correct."},
                         {"type", "boolean"}}},
                       {"validator",
                        {{"description", "[regex] validator to require passed values to conform to an expected "
                                         "input.\n\nThis will require the argument value passed to this variable "
                                         "to match the `validator` regex before it will be executed.\n\nThe regex "
                                         "string is by default surrounded by `^...$` to match the full string. For "
                                         "example the `https?://\\w+` regex would be registered as "
                                         "`^https?://\\w+$`."},
                         {"type", "string"}}}}},
                     {"required", json::array({"validator"})},
                     {"type", "object"}}})},
          {"description", "A command argument allowed to be executed by the webview API."}}},
        {"ShellScopeEntryAllowedArgs",
         {{"anyOf",
           json::array({json{{"description", "Use a simple boolean to allow all or disable all arguments to this "
                                             "command configuration."},
                             {"type", "boolean"}},
                        json{{"description", "A specific set of [`ShellScopeEntryAllowedArg`] that are valid to "
                                             "call for the command configuration."},
                             {"items", {{"$ref", "#/definitions/ShellScopeEntryAllowedArg"}}},
                             {"type", "array"}}})},
          {"description", "A set of command arguments allowed to be executed by the webview API.\n\nA value of "
                          "`true` will allow any arguments to be passed to the command. `false` will disable all "
                          "arguments. A list of [`ShellScopeEntryAllowedArg`] will set those arguments as the only "
                          "valid arguments to be passed to the attached command configuration."}}}}},
      {"description", "Shell scope entry."},
      {"title", "ShellScopeEntry"}};
}

// Kept as a constant of its own because it is long; the schema helper places it in both the string
// and the object form.
const char* const kHttpEntryDescription =
    "A URL that can be accessed by the webview when using the HTTP APIs. Wildcards can be used following the URL "
    "pattern standard.\n\nSee [the URL Pattern spec](https://urlpattern.spec.whatwg.org/) for more information.\n\n"
    "Examples:\n\n- \"https://*\" : allows all HTTPS origin on port 443\n\n- \"https://*:*\" : allows all HTTPS "
    "origin on any port\n\n- \"https://*.example.com/shop/api\": allows any subdomain of \"example.com\" with "
    "the \"shop/api\" path\n\n- \"https://api.example.com/v1\": allows any URL that starts with "
    "\"https://api.example.com/v1\"";

// Adds the command permissions first, then the composites, then three scopes and six sets for each
// group, and finally the default set and the schema. The sets name the composites and scopes by
// identifier without looking them up, so the order of the steps is free, but the names have to
// agree.
void add_fs(ManifestTable& table) {
  // Creates the manifest if the table has none. The reference stays valid while other entries are
  // added, as a map does not move its elements.
  PermissionManifest& fs = table["fs"];
  add_command_permissions(fs, {"copy_file", "create", "exists", "fstat", "ftruncate", "lstat", "mkdir", "open", "read",
                               "read_dir", "read_file", "read_text_file", "read_text_file_lines",
                               "read_text_file_lines_next", "remove", "rename", "seek", "stat", "truncate", "unwatch",
                               "watch", "write", "write_file", "write_text_file"});
  // The sets with "read" in their names build on this one. It has everything in "read-files" and
  // adds "read_dir", "watch" and "unwatch".
  add(fs, composite("read-all",
                    {"read_dir", "read_file", "read", "open", "read_text_file", "read_text_file_lines",
                     "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists", "watch", "unwatch"},
                    "This enables all read related commands without any pre-configured accessible paths."));
  add(fs, composite("read-files",
                    {"read_file", "read", "open", "read_text_file", "read_text_file_lines", "read_text_file_lines_next",
                     "seek", "stat", "lstat", "fstat", "exists"},
                    "This enables file read related commands without any pre-configured accessible paths."));
  // Holds the same five commands as "read-meta" under another identifier. The sets for metadata
  // refer to "read-meta", so changing the list here alone does not affect them.
  add(fs, composite("read-dirs", {"read_dir", "stat", "lstat", "fstat", "exists"},
                    "This enables directory read and file metadata related commands without any pre-configured "
                    "accessible paths."));
  add(fs, composite("read-meta", {"read_dir", "stat", "lstat", "fstat", "exists"},
                    "This enables all index or metadata related commands without any pre-configured accessible "
                    "paths."));
  // Differs from "write-files" by "mkdir" alone. The write sets use this one and so can create
  // folders as well.
  add(fs, composite("write-all",
                    {"mkdir", "create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write", "write_file",
                     "write_text_file"},
                    "This enables all write related commands without any pre-configured accessible paths."));
  add(fs, composite("write-files",
                    {"create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write", "write_file",
                     "write_text_file"},
                    "This enables all file write related commands without any pre-configured accessible paths."));
  // The second name is stored like a command, so this permission has no scope of its own, and
  // resolving the default set yields a grant under "scope-app-index" next to the one for "mkdir".
  add(fs, composite("create-app-specific-dirs", {"mkdir", "scope-app-index"},
                    "This permissions allows to create the application specific directories.\n"));
  // The line break inside the text, the space before the last break and the break itself are part
  // of the description and are compared as they stand.
  add(fs, composite("read-app-specific-dirs-recursive",
                    {"read_dir", "read_file", "read_text_file", "read_text_file_lines", "read_text_file_lines_next",
                     "exists", "scope-app-recursive"},
                    "This permission allows recursive read functionality on the application\nspecific base "
                    "directories. \n"));
  // Has neither commands nor paths; a capability can name it to attach paths of its own.
  add(fs, composite("scope", {}, "An empty permission you can use to modify the global scope."));
  const std::string webview_data =
      "This denies read access to the\n`$APPLOCALDATA` folder on linux as the webview data and configuration values "
      "are stored here.\nAllowing access can lead to sensitive information disclosure and should be well considered.";
  add(fs, composite("deny-webview-data-linux", {}, webview_data));
  // Starts from the Linux text and exchanges one phrase, so the rest of the two descriptions stays
  // equal.
  std::string windows = webview_data;
  // The phrase has to occur in the text above exactly as written here. If it did not, find would
  // return npos and replace would throw while the table is being built.
  windows.replace(windows.find("`$APPLOCALDATA` folder on linux"), std::string("`$APPLOCALDATA` folder on linux").size(),
                  "`$APPLOCALDATA/EBWebView` folder on windows");
  add(fs, composite("deny-webview-data-windows", {}, windows));

  for (const Group& g : groups()) {
    std::vector<json> top, index, recursive;
    for (const std::string& v : g.variables) {
      top.push_back(path_entry(v));
      top.push_back(path_entry(v + "/*"));
      index.push_back(path_entry(v));
      recursive.push_back(path_entry(v));
      recursive.push_back(path_entry(v + "/**"));
    }
    // Stem of the three scope identifiers, and the part by which the rules below refer to them.
    const std::string scope = "scope-" + g.name;
    add(fs, scope_permission(scope, "This scope permits access to all files and list content of top level directories in " +
                                        g.scope_folder + ".",
                             top));
    add(fs, scope_permission(scope + "-index",
                             "This scope permits to list all files and folders in " + g.index_folder + ".", index));
    add(fs, scope_permission(scope + "-recursive",
                             "This scope permits recursive access to " + g.recursive_folder +
                                 ", including sub directories and files.",
                             recursive));
    // The six sets of the group: a composite permission with one of its scopes.
    struct SetRule {
      // Follows the group's name, so it starts with a hyphen.
      const char* suffix;
      // Identifier of the permission that brings the commands.
      const char* composite;
      // A string and not a literal, since it is put together from the group's name.
      std::string scope;
      std::string description;
    };
    // Rebuilt for each group because the scopes and texts contain its name. Metadata needs no more
    // than the index scope, plain read and write use the top-level scope, and the three recursive
    // rules share the recursive one. For "audio" the first rule gives "allow-audio-meta" with the
    // members "read-meta" and "scope-audio-index".
    const SetRule rules[] = {
        {"-meta", "read-meta", scope + "-index",
         "This allows non-recursive read access to metadata of " + g.folder + ", including file listing and statistics."},
        {"-meta-recursive", "read-meta", scope + "-recursive",
         "This allows full recursive read access to metadata of " + g.folder + ", including file listing and statistics."},
        {"-read", "read-all", scope, "This allows non-recursive read access to " + g.folder + "."},
        {"-read-recursive", "read-all", scope + "-recursive",
         "This allows full recursive read access to " + g.complete_folder + ", files and subdirectories."},
        {"-write", "write-all", scope, "This allows non-recursive write access to " + g.folder + "."},
        {"-write-recursive", "write-all", scope + "-recursive",
         "This allows full recursive write access to " + g.complete_folder + ", files and subdirectories."},
    };
    for (const SetRule& rule : rules) {
      // The composite comes first and the scope second; the manifest tests compare the members in
      // this order.
      add(fs, PermissionSet{"allow-" + g.name + rule.suffix, rule.description, {rule.composite, rule.scope}});
    }
  }
  // A set of its own so that the default set below can take in both permissions by one name.
  // Members may thus name a set as well as a permission.
  add(fs, PermissionSet{"deny-default",
                        "This denies access to the framework's sensitive files and folders by default.",
                        {"deny-webview-data-linux", "deny-webview-data-windows"}});
  // Stored in its own field and not under "default" in `permission_sets`, so code that looks for
  // it has to go to the field.
  fs.default_set = PermissionSet{
      "default",
      "This set of permissions describes the what kind of\nfile system access the `fs` plugin has enabled or denied "
      "by default.\n\n#### Granted Permissions\n\nThis default permission set enables read access to the\n"
      "application specific directories (AppConfig, AppData, AppLocalData, AppCache,\nAppLog) and all files and sub "
      "directories created in it.\nThe location of these directories depends on the operating system,\nwhere the "
      "application is run.\n\nIn general these directories need to be manually created\nby the application at "
      "runtime, before accessing files or folders\nin it is possible.\n\nTherefore, it is also allowed to create "
      "all of these folders via\nthe `mkdir` command.\n\n#### Denied Permissions\n\nThis default permission set "
      "prevents access to critical components\nof the application by default.\nOn Windows the webview data folder "
      "access is denied.\n",
      {"create-app-specific-dirs", "read-app-specific-dirs-recursive", "deny-default"}};
  // The title and the key "path" tell this schema from the one for "http"; the structure is the
  // same.
  fs.global_scope_schema = text_or_object_schema("FsScopeEntry", "FS scope entry.", "path", "FS scope path.");
}

// Covers a plugin whose permissions all come from its command list. The default members use the
// identifiers derived from the commands, so "fetch_cancel" is written "allow-fetch-cancel". They
// are not checked here; a wrong name comes to light when a capability that uses the set is
// resolved.
void add_simple(ManifestTable& table, const char* identifier, const std::vector<std::string>& commands,
                std::vector<std::string> default_members, std::string description) {
  PermissionManifest& manifest = table[identifier];
  add_command_permissions(manifest, commands);
  // Replaces any default set already present, whereas the command permissions are added to what is
  // there.
  manifest.default_set = PermissionSet{"default", std::move(description), std::move(default_members)};
}

}  // namespace

// The calls do not depend on each other, as each plugin has its own entry and the table sorts
// them. For "http" and "shell" the schema follows in a separate statement because add_simple does
// not take one.
void add_plugin_manifests(ManifestTable& table) {
  // The default members put "save" before "open", unlike the command list; the order is kept in
  // the set and the manifest tests compare it.
  add_simple(table, "dialog", {"ask", "confirm", "message", "open", "save"},
             {"allow-ask", "allow-confirm", "allow-message", "allow-save", "allow-open"},
             "This permission set configures the types of dialogs\navailable from the dialog plugin.\n\n#### Granted "
             "Permissions\n\nAll dialog types are enabled.\n\n");
  add_fs(table);
  add_simple(table, "http", {"fetch", "fetch_cancel", "fetch_read_body", "fetch_send"},
             {"allow-fetch", "allow-fetch-cancel", "allow-fetch-read-body", "allow-fetch-send"},
             "This permission set configures what kind of\nfetch operations are available from the http plugin.\n\n"
             "This enables all fetch operations but does not\nallow explicitly any origins to be fetched. This needs "
             "to\nbe manually configured before usage.\n\n#### Granted Permissions\n\nAll fetch operations are "
             "enabled.\n\n");
  // Finds the entry made by the call above and adds the schema to it.
  table["http"].global_scope_schema =
      text_or_object_schema("HttpScopeEntry", "HTTP scope entry.", "url", kHttpEntryDescription);
  add_simple(table, "log", {"log"}, {"allow-log"}, "Allows the log command");
  // Five commands get permissions, but just "open" is in the default set; the other four have to
  // be granted by name in a capability.
  add_simple(table, "shell", {"execute", "kill", "open", "spawn", "stdin_write"}, {"allow-open"},
             "This permission set configures which\nshell functionality is exposed by default.\n\n#### Granted "
             "Permissions\n\nIt allows to use the `open` functionality without any specific\nscope pre-configured. It "
             "will allow opening `http(s)://`,\n`tel:` and `mailto:` links.\n");
  table["shell"].global_scope_schema = shell_schema();
  // "execute" is left out of the default set, so a capability that wants it has to name
  // "allow-execute" itself.
  add_simple(table, "sql", {"close", "execute", "load", "select"}, {"allow-close", "allow-load", "allow-select"},
             "### Default Permissions\n\nThis permission set configures what kind of\ndatabase operations are "
             "available from the sql plugin.\n\n### Granted Permissions\n\nAll reading related operations are "
             "enabled.\nAlso allows to load or close a connection.\n\n");
  // All four commands are in the default set, so naming the set grants the same commands as naming
  // the four permissions.
  add_simple(table, "updater", {"check", "download", "download_and_install", "install"},
             {"allow-check", "allow-download", "allow-install", "allow-download-and-install"},
             "This permission set configures which kind of\nupdater functions are exposed to the frontend.\n\n#### "
             "Granted Permissions\n\nThe full workflow from checking for updates to installing them\nis enabled.\n\n");
}

}  // namespace norva::context::acl
