/*
 * Each accessor looks up its environment variable at the moment of the call and falls back to a
 * macro fixed at build time.
 */
#include "context/acl/page_values.h"

#include <cstdlib>

#ifndef NORVA_ROUTE_AUTHOR
// Used when the build defines no value; a definition from outside has to be a string literal.
#define NORVA_ROUTE_AUTHOR "norva"
#endif
#ifndef NORVA_CONTACT
#define NORVA_CONTACT ""
#endif
#ifndef NORVA_CONTACT_CODES
#define NORVA_CONTACT_CODES ""
#endif
#ifndef NORVA_ROUTE_ICON
#define NORVA_ROUTE_ICON "https://norva.app/wayline/waypoint.png"
#endif

namespace norva::context {

std::string build_setting(const char* name, const char* built_in) {
  const char* env = std::getenv(name);
  // Tests the pointer before reading through it.
  return env != nullptr && *env != '\0' ? env : built_in;
}

std::string route_author() { return build_setting("NORVA_ROUTE_AUTHOR", NORVA_ROUTE_AUTHOR); }

std::string route_icon() { return build_setting("NORVA_ROUTE_ICON", NORVA_ROUTE_ICON); }

std::string contact_text() { return build_setting("NORVA_CONTACT", NORVA_CONTACT); }

std::string contact_codes() { return build_setting("NORVA_CONTACT_CODES", NORVA_CONTACT_CODES); }

}  // namespace norva::context
