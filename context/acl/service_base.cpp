#include "context/acl/service_base.h"

#include <cstdlib>

#ifndef NORVA_SERVICE_BASE
#define NORVA_SERVICE_BASE "http://localhost:8992"
#endif

namespace norva::context {

std::string service_base() {
  const char* env = std::getenv("NORVA_SERVICE_BASE");
  std::string base = env != nullptr && *env != '\0' ? env : NORVA_SERVICE_BASE;
  while (base.ends_with('/')) base.pop_back();
  return base;
}

}  // namespace norva::context
