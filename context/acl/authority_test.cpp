/*
 * Checks the access decision at two levels: against the real built-in capabilities, and against a
 * small hand-made set of grants that isolates origin and web-view matching. The first table
 * therefore changes whenever a capability or a default set does, while the second depends only on
 * the matching rules. Splitting of request names is tested apart, with no authority involved.
 */
#include "context/acl/authority.h"

#include <gtest/gtest.h>

namespace norva::context::acl {
namespace {

// The URL stays empty because matching never reads it for a local page.
const PageOrigin kLocal{true, ""};
const PageOrigin kRemote{false, "https://example.com/page"};

TEST(AuthorityTest, ChecksRequestsByWindowAndOrigin) {
  // The service address ends up only in the HTTP scope entries, so it has no influence on the
  // cases below.
  const auto authority = build_application_authority("http://localhost:8992");
  struct Case {
    const char* name;
    const char* window;
    PageOrigin origin;
    std::size_t admitted;  // grants admitted; 0 with `refused` false: passes unchecked
    bool refused;
  };
  // The counts follow from the capability list. For set_title the one grant comes from the extra
  // window commands, since the default set lacks it; destroy and set_effects exist in the window
  // manifest but are in neither list, so they are refused. The window labels are only
  // "loginScreen" and "main", which shuts out "settings", "Main" and the empty label.
  const Case cases[] = {
      {"plugin:sql|select", "main", kLocal, 0, true},
      {"plugin:fs|write_file", "main", kLocal, 1, false},
      {"plugin:fs|write_text_file", "main", kLocal, 0, true},
      {"plugin:fs|stat", "main", kLocal, 0, true},
      {"plugin:fs|exists", "loginScreen", kLocal, 2, false},
      {"plugin:window|set_title", "main", kLocal, 1, false},
      {"plugin:window|set_title", "loginScreen", kLocal, 1, false},
      {"plugin:window|destroy", "main", kLocal, 0, true},
      {"plugin:window|set_effects", "main", kLocal, 0, true},
      {"plugin:shell|open", "main", kLocal, 1, false},
      {"plugin:shell|execute", "main", kLocal, 1, false},
      {"plugin:shell|spawn", "main", kLocal, 0, true},
      // The windowless grant admits nothing; the two window grants do.
      {"plugin:updater|check", "loginScreen", kLocal, 2, false},
      {"plugin:updater|install", "main", kLocal, 1, false},
      {"plugin:window|minimize", "settings", kLocal, 0, true},
      {"plugin:window|minimize", "Main", kLocal, 0, true},
      {"plugin:window|minimize", "", kLocal, 0, true},
      {"plugin:window|minimize", "main", kRemote, 0, true},
      {"plugin:fs|scope-app-index", "main", kLocal, 1, false},
      {"plugin:fs|", "main", kLocal, 0, true},
      {"plugin:", "main", kLocal, 0, true},
      {"get_drones", "main", kRemote, 0, false},
      {"get_drones", "settings", kLocal, 0, false},
      {"no_such_command", "main", kLocal, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " from " + c.window + (c.origin.local ? "" : " (remote)"));
    // The web-view label is empty and the built-in capabilities list no web views, so the window
    // label alone decides.
    const auto result = authority->check(c.name, c.window, "", c.origin);
    if (c.refused) {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error(), "Command " + std::string(c.name) + " not allowed by ACL");
    } else {
      ASSERT_TRUE(result) << result.error();
      EXPECT_EQ(result->size(), c.admitted);
    }
  }
  // This is why get_drones passes even from a remote page: with an application manifest present, a
  // name without grants would be refused.
  EXPECT_FALSE(authority->has_app_manifest());
}

TEST(AuthorityTest, RemoteGrantsAdmitOnlyTheirPages) {
  ResolvedGrants grants;
  // The first grant needs a remote page and the window "main". The second needs a local page and
  // the web view "inner", and its empty window list can never admit it.
  CommandGrant remote{{false, "https://*.example.com/*"}, {"main"}, {}, std::nullopt};
  CommandGrant by_webview{{true, ""}, {}, {"inner"}, std::nullopt};
  grants.allowed["plugin:log|log"] = {remote, by_webview};
  // An empty manifest table is enough, because check looks there only for the application's own
  // entry and the grants are supplied ready-made.
  const Authority authority({}, grants);
  struct Case {
    const char* window;
    const char* webview;
    PageOrigin origin;
    std::size_t admitted;
  };
  // Origin and label must match within the same grant. In the last case the remote grant fits the
  // page but not the window "other", and the local grant fits the web view but not the page, so
  // nothing is admitted.
  const Case cases[] = {
      {"main", "", {false, "https://app.example.com/x"}, 1},
      {"main", "", {false, "https://example.org/x"}, 0},
      {"main", "", kLocal, 0},
      {"other", "inner", kLocal, 1},
      {"other", "inner", {false, "https://app.example.com/x"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + "/" + c.webview + " " + c.origin.url);
    const auto result = authority.check("plugin:log|log", c.window, c.webview, c.origin);
    // A refusal counts as 0; for a plugin name, a successful result holds at least one grant.
    EXPECT_EQ(result ? result->size() : 0U, c.admitted);
  }
}

TEST(AuthorityTest, SplitsPluginRequests) {
  struct Case {
    const char* name;
    const char* plugin;
    const char* operation;
  };
  const Case cases[] = {{"plugin:fs|exists", "fs", "exists"},
                        {"plugin:http|fetch|extra", "http", "fetch"},
                        {"plugin:window", "window", ""},
                        {"fs|exists", "", ""}};
  for (const Case& c : cases) {
    const PluginRequest request = split_plugin_request(c.name);
    EXPECT_EQ(request.plugin, c.plugin) << c.name;
    EXPECT_EQ(request.operation, c.operation) << c.name;
  }
}

}  // namespace
}  // namespace norva::context::acl
