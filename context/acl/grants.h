// The resolved grants: which "plugin:<plugin>|<operation>" requests a page may make, from which
// windows and kinds of page, and the scope values attached to them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace norva::context::acl {

// The kind of page a request comes from: the program's own front end, or a remote page by its URL.
struct PageOrigin {
  bool local = true;
  std::string url;  // remote pages only
};

struct GrantOrigin {
  bool local = true;
  std::string remote_pattern;  // remote grants only

  bool operator==(const GrantOrigin&) const = default;
};

struct CommandGrant {
  GrantOrigin origin;
  std::vector<std::string> windows;   // window-label patterns
  std::vector<std::string> webviews;  // web-view-label patterns
  std::optional<std::uint64_t> scope_id;

  bool operator==(const CommandGrant&) const = default;
};

struct GrantScope {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

struct ResolvedGrants {
  std::map<std::string, std::vector<CommandGrant>> allowed;  // by command key, in byte order
  std::map<std::string, std::vector<CommandGrant>> denied;
  std::map<std::uint64_t, GrantScope> command_scopes;  // ids from 1
  std::map<std::string, GrantScope> global_scopes;     // by plugin identifier
};

}  // namespace norva::context::acl
