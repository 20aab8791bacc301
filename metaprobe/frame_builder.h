#pragma once
// The frame: one JSON object built from the variable store after an image was read, and the
// single line the program prints for it.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace metaprobe {

class VarStore;

// Seconds since the epoch of a "Y:M:D h:m:s" text (dashes count as colons) taken as local time;
// fields missing from the text default to 2020, 0, 0, 0, 0, 0. A date the calendar conversion
// cannot represent, or one before 1970, gives -1.
double localTimestamp(std::string_view dateTime);

// The monotonic clock in seconds.
double steadySeconds();

nlohmann::json buildFrame(VarStore& store, const std::string& uri);

// {"frame":"<compact frame text>"} and a line end. Invalid UTF-8 is replaced, never refused.
std::string frameLine(const nlohmann::json& frame);

}  // namespace metaprobe
