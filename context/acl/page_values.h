// Run-time values the program hands to the page besides the service address: build settings with a
// default, each overridden by the environment variable of the same name when it is set and not empty.
#pragma once

#include <string>

namespace norva::context {

// The environment variable `name` when set and not empty, else `built_in`.
std::string build_setting(const char* name, const char* built_in);

// Author text written into every route file (NORVA_ROUTE_AUTHOR, default "norva").
std::string route_author();

// Address of the waypoint icon image named by route files (NORVA_ROUTE_ICON).
std::string route_icon();

// Contact data of the deployment, shown in the contact dialog (NORVA_CONTACT, default none).
std::string contact_text();

// Addresses of the contact dialog's social-media code images, separated by spaces
// (NORVA_CONTACT_CODES, default none).
std::string contact_codes();

}  // namespace norva::context
