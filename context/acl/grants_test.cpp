/*
 * Resolves the application's capabilities against the manifest table and compares the result with
 * a hand-written list. words() cuts each entry of kGranted into names, the first test turns these
 * into expected keys with grant counts, and then walks the resolved grants to check origin,
 * windows and scope ids before it looks at the scopes themselves. The other two tests cover the
 * URL pattern that follows the service address and the failure on a reference that names no entry.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "context/acl/capabilities.h"

namespace norva::context::acl {
namespace {

// Splits at any run of white space. The lists in kGranted are built from adjacent string literals,
// so each literal that is continued has to end in a space; without it the last name of one and the
// first of the next would fuse into a single key.
std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The granted operations of every plugin; "name(n)" holds n grants, any other name one.
const std::map<std::string, std::string> kGranted = {
    {"app", "app_hide app_show name shell_version version"},
    {"dialog", "ask confirm message open save"},
    {"event", "emit emit_to listen unlisten"},
    {"fs", "copy_file exists(2) mkdir(2) read_dir(2) read_file(2) read_text_file read_text_file_lines "
           "read_text_file_lines_next remove(2) rename write_file scope-app-index scope-app-recursive"},
    {"http", "fetch fetch_cancel fetch_read_body fetch_send"},
    {"image", "from_bytes from_path new rgba size"},
    {"log", "log"},
    {"menu", "append create_default get insert is_checked is_enabled items new popup prepend remove remove_at "
             "set_accelerator set_as_app_menu set_as_help_menu_for_nsapp set_as_window_menu "
             "set_as_windows_menu_for_nsapp set_checked set_enabled set_icon set_text text"},
    {"path", "basename dirname extname is_absolute join normalize resolve resolve_directory"},
    {"resources", "close"},
    {"shell", "execute open"},
    {"tray", "get_by_id new remove_by_id set_icon set_icon_as_template set_menu set_show_menu_on_left_click "
             "set_temp_dir_path set_title set_tooltip set_visible"},
    {"updater", "check(3) download(2) download_and_install(2) install(2)"},
    {"webview", "get_all_webviews internal_toggle_devtools print webview_position webview_size"},
    {"window", "available_monitors center close create current_monitor cursor_position get_all_windows hide "
               "inner_position inner_size internal_toggle_maximize is_closable is_decorated is_enabled is_focused "
               "is_fullscreen is_maximizable is_maximized is_minimizable is_minimized is_resizable is_visible maximize "
               "minimize monitor_from_point outer_position outer_size primary_monitor request_user_attention "
               "scale_factor set_always_on_top set_closable set_content_protected set_cursor_grab set_cursor_icon "
               "set_cursor_position set_cursor_visible set_decorations set_focus set_fullscreen set_icon "
               "set_ignore_cursor_events set_max_size set_maximizable set_min_size set_minimizable set_position "
               "set_resizable set_size set_skip_taskbar set_title show start_dragging theme title toggle_maximize "
               "unmaximize unminimize"},
};

// The address passed in has a host other than localhost, so that it can be told apart from the two
// localhost patterns in the URL list checked further down.
TEST(GrantsTest, ResolvedCapabilitiesEqualTheGrantTable) {
  const auto grants = resolve_grants(build_manifest_table(), application_capabilities("http://service.example:8992"));
  // Stops the test here on failure, since every later line dereferences the result.
  ASSERT_TRUE(grants) << grants.error();

  std::map<std::string, std::size_t> expected;
  for (const auto& [plugin, list] : kGranted) {
    for (const std::string& word : words(list)) {
      // For "exists(2)" the parenthesis is at 6, the name is "exists", and stoul reads the 2 and
      // stops at ")". For "rename" find gives npos, substr then takes the whole word and the count
      // is 1. The key becomes "plugin:fs|exists".
      const std::size_t open = word.find('(');
      const std::string op = word.substr(0, open);
      expected["plugin:" + plugin + "|" + op] = open == std::string::npos ? 1 : std::stoul(word.substr(open + 1));
    }
  }
  std::map<std::string, std::size_t> actual;
  std::size_t total = 0;
  for (const auto& [key, list] : grants->allowed) {
    actual[key] = list.size();
    total += list.size();
  }
  EXPECT_EQ(actual, expected);
  // Ten more grants than keys: five file-system commands are granted twice, and the updater adds
  // two for check and one each for its other three commands, so 148 + 10 = 158.
  EXPECT_EQ(actual.size(), 148U);
  EXPECT_EQ(total, 158U);
  EXPECT_TRUE(grants->denied.empty());

  // The window lists are compared as vectors, so this order is part of the expectation.
  const std::vector<std::string> both = {"loginScreen", "main"};
  for (const auto& [key, list] : grants->allowed) {
    SCOPED_TRACE(key);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const CommandGrant& grant = list[i];
      EXPECT_TRUE(grant.origin.local);
      EXPECT_TRUE(grant.webviews.empty());
      // The updater's windowless grant comes first; every other grant names both windows.
      const bool windowless = key.starts_with("plugin:updater|") && i == 0;
      EXPECT_EQ(grant.windows, windowless ? std::vector<std::string>{} : both);
      EXPECT_EQ(grant.scope_id.has_value(), key.starts_with("plugin:http|"));
    }
  }
  // One command scope per HTTP grant, in key order.
  EXPECT_EQ(grants->allowed.at("plugin:http|fetch")[0].scope_id, 1U);
  // Index 0 is enough because each HTTP key holds a single grant. "fetch" sorts before
  // "fetch_cancel" as its prefix, which is why it has id 1.
  EXPECT_EQ(grants->allowed.at("plugin:http|fetch_cancel")[0].scope_id, 2U);
  EXPECT_EQ(grants->allowed.at("plugin:http|fetch_read_body")[0].scope_id, 3U);
  EXPECT_EQ(grants->allowed.at("plugin:http|fetch_send")[0].scope_id, 4U);
  ASSERT_EQ(grants->command_scopes.size(), 4U);
  const std::vector<nlohmann::json> urls = {{{"url", "http://localhost:1420/*"}},
                                             {{"url", "http://localhost:8992/*"}},
                                             {{"url", "http://service.example:8992/*"}}};
  for (const auto& [id, scope] : grants->command_scopes) {
    EXPECT_EQ(scope.allow, urls) << id;
    EXPECT_TRUE(scope.deny.empty());
  }
  // The file-system paths sit in a global scope under the plugin's name, while the URLs above
  // belong to single commands.
  ASSERT_EQ(grants->global_scopes.size(), 1U);
  EXPECT_EQ(grants->global_scopes.at("fs").allow,
            (std::vector<nlohmann::json>{"**", "**/*", "$APPDATA/**", "$TEMP/**"}));
}

TEST(GrantsTest, ServiceBaseDecidesTheThirdPattern) {
  struct Case {
    const char* base;
    const char* pattern;
  };
  // The second base already ends in a slash, and its pattern still has just one before the star.
  const Case cases[] = {{"http://localhost:8992", "http://localhost:8992/*"},
                        {"https://service.example/", "https://service.example/*"},
                        {"http://10.0.0.2:8992", "http://10.0.0.2:8992/*"}};
  for (const Case& c : cases) EXPECT_EQ(http_scope(c.base)[2], (nlohmann::json{{"url", c.pattern}})) << c.base;
}

// Covers both ways to miss: "fs" exists but has no entry "allow-nothing", and "nothing" is no
// manifest at all. Either one makes the whole resolution fail instead of being skipped.
TEST(GrantsTest, AReferenceToNothingIsAnError) {
  Capability broken{"broken", {"main"}, {}, true, {}, {{"fs:allow-nothing", {}, {}}}};
  EXPECT_FALSE(resolve_grants(build_manifest_table(), {broken}));
  Capability unknown_plugin{"broken", {"main"}, {}, true, {}, {{"nothing:default", {}, {}}}};
  EXPECT_FALSE(resolve_grants(build_manifest_table(), {unknown_plugin}));
}

}  // namespace
}  // namespace norva::context::acl
