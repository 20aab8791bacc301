// The application's capabilities, written as references to the manifest table, and their
// resolution into grants.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/result.h"
#include "context/acl/grants.h"
#include "context/acl/manifest.h"

namespace norva::context::acl {

struct CapabilityPermission {
  std::string reference;  // "manifest:entry" ("fs:allow-exists", "core:default")
  std::vector<nlohmann::json> allow;  // scope entries given with the reference
  std::vector<nlohmann::json> deny;
};

struct Capability {
  std::string identifier;
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
  bool local = true;
  std::vector<std::string> remote_urls;
  std::vector<CapabilityPermission> permissions;
};

// The HTTP scope of the front end: the development server, the local service port and the remote
// service at `service_base` ("http://host:8992"; an https base gives an https pattern).
std::vector<nlohmann::json> http_scope(std::string_view service_base);

// The windowless updater capability first, then the window capability of "loginScreen" and "main".
std::vector<Capability> application_capabilities(std::string_view service_base);

// Resolves every reference (sets through their members, recursively) into one grant per allowed
// command named; a reference given scope entries gives each of its grants a command scope of its
// own, a reference that names no command adds its entries to its plugin's global scope. A reference
// to nothing is an error of the built-in data.
Result<ResolvedGrants> resolve_grants(const ManifestTable& table, const std::vector<Capability>& capabilities);

}  // namespace norva::context::acl
