/*
 * Checks service_base by changing the process environment between two calls.
 */
#include "context/acl/service_base.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace norva::context {
namespace {

TEST(ServiceBase, TheEnvironmentOverridesTheBuildSettingWithoutTrailingSlash) {
  ::setenv("NORVA_SERVICE_BASE", "https://fw.example:9000//", 1);
  EXPECT_EQ(service_base(), "https://fw.example:9000");
  ::setenv("NORVA_SERVICE_BASE", "", 1);
  // Holds only in a build that leaves NORVA_SERVICE_BASE at its default.
  EXPECT_EQ(service_base(), "http://localhost:8992");
  ::unsetenv("NORVA_SERVICE_BASE");
}

}  // namespace
}  // namespace norva::context
