#include "context/acl/page_values.h"

#include <cstdlib>

#ifndef NORVA_ROUTE_AUTHOR
#define NORVA_ROUTE_AUTHOR "norva"
#endif
#ifndef NORVA_ROUTE_ICON
#define NORVA_ROUTE_ICON "https://norva.app/wayline/waypoint.png"
#endif

namespace norva::context {

std::string build_setting(const char* name, const char* built_in) {
  const char* env = std::getenv(name);
  return env != nullptr && *env != '\0' ? env : built_in;
}

std::string route_author() { return build_setting("NORVA_ROUTE_AUTHOR", NORVA_ROUTE_AUTHOR); }

std::string route_icon() { return build_setting("NORVA_ROUTE_ICON", NORVA_ROUTE_ICON); }

}  // namespace norva::context
