// Path patterns of the file-system scope: "**" any number of folders, "*" and "?" within one name,
// a leading base-directory variable ("$APPDATA", "$TEMP") standing for its folder.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "context/acl/grants.h"

namespace norva::context::acl {

// Folders the variables stand for ("$APPDATA" -> the data folder).
using BaseDirectories = std::map<std::string, std::filesystem::path, std::less<>>;

// True when the absolute, normalised `path` matches `pattern`. A pattern that starts with a variable
// not in `bases` matches nothing.
bool path_glob_matches(std::string_view pattern, const std::filesystem::path& path, const BaseDirectories& bases);

// True when a string entry (or an object's "path") of `scope.allow` matches and none of `scope.deny`.
bool path_in_scope(const GrantScope& scope, const std::filesystem::path& path, const BaseDirectories& bases);

}  // namespace norva::context::acl
