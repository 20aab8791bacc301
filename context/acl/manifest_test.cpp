/*
 * Builds the manifest table and compares it with expected values at three depths. First come the
 * identifiers and the number of permissions, sets and schemas per manifest, then chosen
 * permissions and sets with their commands, members and texts, and last some details of wording,
 * order and schema. Each test builds its own table, so none depends on another having run. The
 * case tables use one row type for permissions and sets, and the meaning of its `allowed` list
 * depends on which loop reads it.
 */
#include "context/acl/manifest.h"

#include <gtest/gtest.h>

namespace norva::context::acl {
namespace {

// Pins the size of the table. Adding a command to a plugin changes its row here and one of the
// sums at the end.
TEST(ManifestTableTest, EntriesAndCounts) {
  const ManifestTable table = build_manifest_table();
  std::vector<std::string> ids;
  // The map iterates in byte order, so one vector comparison checks the names, their number and
  // their order together.
  for (const auto& [id, m] : table) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<std::string>{"core", "core:app", "core:event", "core:image", "core:menu", "core:path",
                                           "core:resources", "core:tray", "core:webview", "core:window", "dialog", "fs",
                                           "http", "log", "shell", "sql", "updater"}));
  // Expected size of one manifest; `schema` says whether it carries a global scope schema.
  struct Counts {
    const char* id;
    std::size_t permissions;
    std::size_t sets;  // besides "default"
    bool schema;
  };
  // Each command yields an allow and a deny permission, so "dialog" with five commands has 10.
  // "fs" has 24 commands for 48, plus 11 composite or marker permissions and three scopes for each
  // of 25 groups: 48 + 11 + 75 = 134. Its sets are six per group and "deny-default": 150 + 1 =
  // 151.
  const Counts counts[] = {
      {"core", 0, 0, false},       {"core:app", 14, 0, false},      {"core:event", 8, 0, false},
      {"core:image", 10, 0, false}, {"core:menu", 44, 0, false},     {"core:path", 16, 0, false},
      {"core:resources", 2, 0, false}, {"core:tray", 22, 0, false}, {"core:webview", 32, 0, false},
      {"core:window", 138, 0, false}, {"dialog", 10, 0, false},      {"fs", 134, 151, true},
      {"http", 8, 0, true},        {"log", 2, 0, false},            {"shell", 10, 0, true},
      {"sql", 8, 0, false},        {"updater", 8, 0, false},
  };
  // Sums over the rows, split by the "core" prefix of the identifier. They are taken from the
  // expected counts, which the loop has compared with the table one by one.
  std::size_t core_permissions = 0, plugin_permissions = 0, plugin_sets = 0;
  for (const Counts& c : counts) {
    SCOPED_TRACE(c.id);
    const PermissionManifest& m = table.at(c.id);
    EXPECT_EQ(m.permissions.size(), c.permissions);
    EXPECT_EQ(m.permission_sets.size(), c.sets);
    EXPECT_EQ(m.global_scope_schema.has_value(), c.schema);
    // Has to hold before the next line dereferences the optional.
    ASSERT_TRUE(m.default_set);
    EXPECT_EQ(m.default_set->identifier, "default");
    for (const auto& [id, p] : m.permissions) {
      // The map key repeats the identifier stored in the entry, so a lookup by key and a reader of
      // the field agree.
      EXPECT_EQ(id, p.identifier);
      EXPECT_TRUE(p.description);
      // Tests presence, not content: an empty list in one of these optionals would fail as well.
      EXPECT_FALSE(p.platforms || p.version || p.scope_deny);
    }
    (std::string(c.id).starts_with("core") ? core_permissions : plugin_permissions) += c.permissions;
    // The extra one is the default set, which is kept in its own field and is not counted by
    // `permission_sets`. For the seven plugins this gives 151 + 7 = 158.
    if (!std::string(c.id).starts_with("core")) plugin_sets += c.sets + 1;
  }
  EXPECT_EQ(core_permissions, 286U);
  EXPECT_EQ(plugin_permissions, 180U);
  EXPECT_EQ(plugin_sets, 158U);
}

// What a lookup by manifest and identifier finds.
struct EntryCase {
  const char* manifest;
  const char* identifier;
  std::vector<std::string> allowed;  // a permission's allowed commands, or a set's members
  // Commands a permission denies; stays empty in the rows for sets, where it is not read.
  std::vector<std::string> denied;
  const char* description;  // empty: not checked
  // Number of allowed scope entries; 0 also stands for a permission without any scope.
  std::size_t scope_entries = 0;
};

const EntryCase kPermissionCases[] = {
    {"core:resources", "allow-close", {"close"}, {}, "Enables the close command without any pre-configured scope."},
    {"core:resources", "deny-close", {}, {"close"}, "Denies the close command without any pre-configured scope."},
    {"core:app", "allow-app-hide", {"app_hide"}, {}, "Enables the app_hide command without any pre-configured scope."},
    {"core:app", "allow-shell-version", {"shell_version"}, {}, ""},
    {"core:menu", "allow-set-as-windows-menu-for-nsapp", {"set_as_windows_menu_for_nsapp"}, {},
     "Enables the set_as_windows_menu_for_nsapp command without any pre-configured scope."},
    {"core:menu", "allow-new", {"new"}, {}, ""},
    {"core:tray", "allow-new", {"new"}, {}, ""},
    {"core:window", "allow-close", {"close"}, {}, ""},
    {"fs", "allow-read-text-file-lines-next", {"read_text_file_lines_next"}, {},
     "Enables the read_text_file_lines_next command without any pre-configured scope."},
    {"http", "deny-fetch-read-body", {}, {"fetch_read_body"},
     "Denies the fetch_read_body command without any pre-configured scope."},
    {"fs", "read-dirs", {"read_dir", "stat", "lstat", "fstat", "exists"}, {}, ""},
    {"fs", "read-meta", {"read_dir", "stat", "lstat", "fstat", "exists"}, {},
     "This enables all index or metadata related commands without any pre-configured accessible paths."},
    {"fs", "create-app-specific-dirs", {"mkdir", "scope-app-index"}, {},
     "This permissions allows to create the application specific directories.\n"},
    {"fs", "read-app-specific-dirs-recursive",
     {"read_dir", "read_file", "read_text_file", "read_text_file_lines", "read_text_file_lines_next", "exists",
      "scope-app-recursive"},
     {}, "This permission allows recursive read functionality on the application\nspecific base directories. \n"},
    {"fs", "deny-webview-data-linux", {}, {}, ""},
    {"fs", "scope-app", {}, {}, "This scope permits access to all files and list content of top level directories in the application folders.", 10},
    {"fs", "scope-app-index", {}, {}, "This scope permits to list all files and folders in the application directories.", 5},
    {"fs", "scope-app-recursive", {}, {}, "This scope permits recursive access to the complete application folders, including sub directories and files.", 10},
    {"fs", "scope-temp-index", {}, {}, "This scope permits to list all files and folders in the `$TEMP`folder.", 1},
    {"fs", "scope-audio", {}, {}, "This scope permits access to all files and list content of top level directories in the `$AUDIO` folder.", 2},
    {"fs", "scope-log-recursive", {}, {}, "This scope permits recursive access to the complete `$LOG` folder, including sub directories and files.", 2},
    {"fs", "scope-applog", {}, {}, "", 2},
};

// Here `allowed` holds the members, in the order in which they were added. The members of "core"
// carry the full "core:path:default" form because they name entries of other manifests, while the
// rest use bare identifiers from their own manifest.
const EntryCase kSetCases[] = {
    {"core", "default",
     {"core:path:default", "core:event:default", "core:window:default", "core:webview:default", "core:app:default",
      "core:image:default", "core:resources:default", "core:menu:default", "core:tray:default"},
     {}, ""},
    {"core:resources", "default", {"allow-close"}, {}, "Default permissions for the plugin."},
    {"core:event", "default", {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}, {}, ""},
    {"core:app", "default", {"allow-version", "allow-name", "allow-shell-version"}, {}, ""},
    {"fs", "default", {"create-app-specific-dirs", "read-app-specific-dirs-recursive", "deny-default"}, {}, ""},
    {"fs", "allow-app-read", {"read-all", "scope-app"}, {}, "This allows non-recursive read access to the application folders."},
    {"fs", "allow-audio-meta", {"read-meta", "scope-audio-index"}, {},
     "This allows non-recursive read access to metadata of the `$AUDIO` folder, including file listing and statistics."},
    {"fs", "allow-audio-read-recursive", {"read-all", "scope-audio-recursive"}, {},
     "This allows full recursive read access to the complete `$AUDIO` folder, files and subdirectories."},
    {"fs", "allow-temp-write", {"write-all", "scope-temp"}, {}, "This allows non-recursive write access to the `$TEMP` folder."},
    {"fs", "deny-default", {"deny-webview-data-linux", "deny-webview-data-windows"}, {}, ""},
    {"dialog", "default", {"allow-ask", "allow-confirm", "allow-message", "allow-save", "allow-open"}, {}, ""},
    {"shell", "default", {"allow-open"}, {}, ""},
    {"sql", "default", {"allow-close", "allow-load", "allow-select"}, {}, ""},
    {"updater", "default", {"allow-check", "allow-download", "allow-install", "allow-download-and-install"}, {}, ""},
    {"log", "default", {"allow-log"}, {}, "Allows the log command"},
};

TEST(ManifestTableTest, PermissionsAndSetsAsBuilt) {
  const ManifestTable table = build_manifest_table();
  for (const EntryCase& c : kPermissionCases) {
    SCOPED_TRACE(std::string(c.manifest) + ":" + c.identifier);
    const auto& permissions = table.at(c.manifest).permissions;
    // Reports a missing permission under the traced name; at() on the next line would otherwise
    // end the test with an exception.
    ASSERT_TRUE(permissions.contains(c.identifier));
    const Permission& p = permissions.at(c.identifier);
    EXPECT_EQ(p.allowed_commands, c.allowed);
    EXPECT_EQ(p.denied_commands, c.denied);
    if (*c.description) {
      // Compares an optional with a C string, so an absent description fails too.
      EXPECT_EQ(p.description, c.description);
    }
    // Treats an absent scope and an empty one alike.
    EXPECT_EQ(p.scope_allow ? p.scope_allow->size() : 0U, c.scope_entries);
  }
  for (const EntryCase& c : kSetCases) {
    SCOPED_TRACE(std::string(c.manifest) + ":" + c.identifier);
    const PermissionManifest& m = table.at(c.manifest);
    // The default set is stored outside `permission_sets`, so looking up "default" there would
    // throw.
    const PermissionSet& set = std::string(c.identifier) == "default" ? *m.default_set : m.permission_sets.at(c.identifier);
    EXPECT_EQ(set.members, c.allowed);
    if (*c.description) {
      EXPECT_EQ(set.description, c.description);
    }
  }
}

TEST(ManifestTableTest, TextsAndOrderThatAreEasyToGetWrong) {
  const ManifestTable table = build_manifest_table();
  const std::string core_description = table.at("core").default_set->description;
  // The size fits a first line of 41 bytes and nine lines of 18 bytes plus the module's name, the
  // names having 47 letters together: 41 + 162 + 47 = 250.
  EXPECT_EQ(core_description.size(), 250U);
  EXPECT_TRUE(core_description.starts_with("Default core plugins set which includes:\n- 'core:path:default'\n"));
  EXPECT_TRUE(core_description.ends_with("- 'core:tray:default'\n"));

  // A reference into the local table, used by the checks below.
  const auto& fs = table.at("fs");
  // Byte order: "scope-temp…" before "scope-template", "scope-app-recursive" before "scope-appcache".
  auto position = [&](const std::string& id) { return std::distance(fs.permissions.begin(), fs.permissions.find(id)); };
  // The hyphen has a lower byte value than any letter, so "scope-temp-" comes ahead of
  // "scope-templ".
  EXPECT_LT(position("scope-temp-recursive"), position("scope-template"));
  EXPECT_LT(position("scope-app-recursive"), position("scope-appcache"));
  // Entries come in pairs per variable, the folder first and its pattern second. Index 1 is
  // therefore the pattern of the first variable, and index 9 in the next check is the pattern of
  // the fifth.
  EXPECT_EQ((*fs.permissions.at("scope-app-recursive").scope_allow)[1], (nlohmann::json{{"path", "$APPCONFIG/**"}}));
  EXPECT_EQ((*fs.permissions.at("scope-app").scope_allow)[9], (nlohmann::json{{"path", "$APPLOG/*"}}));
  EXPECT_FALSE(fs.permissions.at("create-app-specific-dirs").scope_allow);
  // Both webview texts come from one string with a phrase exchanged; this looks for the exchanged
  // phrase.
  EXPECT_NE(fs.permissions.at("deny-webview-data-windows").description->find("`$APPLOCALDATA/EBWebView` folder on windows"),
            std::string::npos);
  // No identifier names both a permission and a set.
  for (const auto& [id, set] : fs.permission_sets) EXPECT_FALSE(fs.permissions.contains(id)) << id;
  // A plugin without permissions of its own gets no entry, not an empty one.
  EXPECT_FALSE(table.contains("single-instance"));
  EXPECT_FALSE(table.at("shell").permission_sets.size());
  EXPECT_EQ(table.at("fs").global_scope_schema->at("title"), "FsScopeEntry");
  // Alternative 0 is the plain string form, alternative 1 the object form with its required key.
  EXPECT_EQ(table.at("http").global_scope_schema->at("anyOf")[1]["required"], nlohmann::json::array({"url"}));
  EXPECT_EQ(table.at("shell").global_scope_schema->at("$schema"), "http://json-schema.org/draft-07/schema#");
}

}  // namespace
}  // namespace norva::context::acl
