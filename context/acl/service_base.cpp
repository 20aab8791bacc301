#include "context/acl/service_base.h"

#include "context/acl/page_values.h"

#ifndef NORVA_SERVICE_BASE
#define NORVA_SERVICE_BASE "http://localhost:8992"
#endif

namespace norva::context {

std::string service_base() {
  std::string base = build_setting("NORVA_SERVICE_BASE", NORVA_SERVICE_BASE);
  while (base.ends_with('/')) base.pop_back();
  return base;
}

}  // namespace norva::context
