// The address of a request to the service: the base address followed by a path and query.
#pragma once

#include <string>

#include "config/result.h"

namespace norva::handler::firmware {

// `base` + `path_and_query`, parsed and written back by curl's URL parser. Refused when either
// does not parse, the scheme is not http or https, or the result's scheme, host or port differs
// from the base's (a path that sneaks in another authority).
Result<std::string> request_url(const std::string& base, const std::string& path_and_query);

}  // namespace norva::handler::firmware
