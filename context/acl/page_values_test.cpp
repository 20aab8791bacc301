/*
 * Runs every page value, and the service address with them, through the same steps: variable
 * unset, empty, set.
 */
#include "context/acl/page_values.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "context/acl/service_base.h"

namespace norva::context {
namespace {

struct Case {
  const char* variable;
  // Called again after each change, as the value is read afresh on every call.
  std::function<std::string()> read;
  std::string built_in;
};

// The built-in value while the variable is unset or empty; the variable's text once it is set.
TEST(PageValues, EnvironmentOverridesTheBuildSetting) {
  // These built-in values hold for a build that leaves the macros at their defaults.
  const Case cases[] = {
      {"NORVA_ROUTE_AUTHOR", route_author, "norva"},
      {"NORVA_ROUTE_ICON", route_icon, "https://norva.app/wayline/waypoint.png"},
      {"NORVA_SERVICE_BASE", service_base, "http://localhost:8992"},
      {"NORVA_CONTACT", contact_text, ""},
      {"NORVA_CONTACT_CODES", contact_codes, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    ::unsetenv(c.variable);
    EXPECT_EQ(c.read(), c.built_in);
    ::setenv(c.variable, "", 1);
    EXPECT_EQ(c.read(), c.built_in);
    ::setenv(c.variable, "Ops \"A\" & B", 1);
    // Quotes and the ampersand come back unescaped.
    EXPECT_EQ(c.read(), "Ops \"A\" & B");
    ::unsetenv(c.variable);
  }
}

TEST(PageValues, ServiceBaseLosesTrailingSlashes) {
  ::setenv("NORVA_SERVICE_BASE", "https://svc.example:9000//", 1);
  // Both slashes go, not just the last one.
  EXPECT_EQ(service_base(), "https://svc.example:9000");
  ::unsetenv("NORVA_SERVICE_BASE");
}

}  // namespace
}  // namespace norva::context
