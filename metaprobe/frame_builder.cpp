/*
 * Turns the variables collected from an image into a JSON frame and then into one output line.
 * buildFrame takes the timestamp from the image's date or from the monotonic clock, always adds a
 * calibration entry, and adds position, height and attitude only when their variables exist.
 * frameLine then serialises the finished frame as a string inside a second object.
 */
#include "metaprobe/frame_builder.h"

#include "metaprobe/maker_rules.h"
#include "metaprobe/var_store.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdint>
#include <ctime>
#include <vector>

namespace metaprobe {
namespace {

using nlohmann::json;

// Reads up to six integers the way "%d:%d:%d %d:%d:%d" does: each may be preceded by white space
// and carries an optional sign; a colon separates all but the third and fourth, which white space
// (possibly none) separates. Reading stops at the first mismatch. Values saturate at int range.
void scanDateFields(std::string_view text, long long (&fields)[6]) {
  std::size_t i = 0;
  auto skipSpace = [&] {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  };
  for (int field = 0; field < 6; ++field) {
    if (field > 0) {
      if (field == 3) {
        // White space is optional here, so "2023:05:0112" would still read its digits as one day
        // value, while "2023:05:01T12" ends at the 'T'.
        skipSpace();
      } else {
        if (i >= text.size() || text[i] != ':') return;
        ++i;
      }
    }
    skipSpace();
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Fields not reached keep what the caller put there, which is how the defaults of
    // localTimestamp survive.
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return;
    long long value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      // The cap of LLONG_MAX / 100 leaves room for the next multiplication by 10, so a digit run
      // of any length cannot overflow.
      value = std::min<long long>(value * 10 + (text[i] - '0'), LLONG_MAX / 100);
      ++i;
    }
    value = negative ? -value : value;
    fields[field] = std::clamp<long long>(value, INT_MIN, INT_MAX);
  }
}

json triple(const char* firstKey, double first, const char* secondKey, double second,
            const char* thirdKey, double third) {
  return json{{firstKey, first}, {secondKey, second}, {thirdKey, third}};
}

// Starts the list with width and height, so the numbers parsed from DewarpData follow from index
// 2. At least four of them (fx, fy and two centre offsets) are needed; otherwise the result is
// null.
json calibration(VarStore& store) {
  const std::int32_t width = store.intValue("ImageWidth", 0);
  const std::int32_t height = store.intValue("ImageHeight", 0);
  std::vector<double> values{static_cast<double>(width), static_cast<double>(height)};
  parseDewarpData(values, store.stringValue("DewarpData", ""));
  if (values.size() < 6) return nullptr;
  // The offsets are relative to the image centre. The division is on integers: width 4001 adds
  // 2000, not 2000.5.
  values[4] += width / 2;
  values[5] += height / 2;
  // The five distortion terms are used together or not at all: with fewer than 11 values each one
  // is 0, even if some were given.
  const bool distortion = values.size() >= 11;
  auto at = [&](std::size_t i) { return distortion ? values[i] : 0.0; };
  return json{{"width", values[0]}, {"height", values[1]}, {"fx", values[2]}, {"fy", values[3]},
              {"cx", values[4]},    {"cy", values[5]},     {"k1", at(6)},      {"k2", at(7)},
              {"p1", at(8)},        {"p2", at(9)},         {"k3", at(10)}};
}

}  // namespace

double localTimestamp(std::string_view dateTime) {
  std::string text(dateTime);
  // This also removes minus signs, so no field scanned below can be negative.
  std::replace(text.begin(), text.end(), '-', ':');
  long long fields[6] = {2020, 0, 0, 0, 0, 0};
  scanDateFields(text, fields);

  // Computed in long long and checked before the casts to int. "2021" alone leaves month 0 and day
  // 0, which become tm_mon -1 and tm_mday 0; mktime normalises that to 2020-11-30.
  const long long year = fields[0] - 1900;
  const long long month = fields[1] - 1;
  if (year < INT_MIN || year > INT_MAX || month < INT_MIN) return -1;
  std::tm calendar{};
  calendar.tm_year = static_cast<int>(year);
  calendar.tm_mon = static_cast<int>(month);
  calendar.tm_mday = static_cast<int>(fields[2]);
  calendar.tm_hour = static_cast<int>(fields[3]);
  calendar.tm_min = static_cast<int>(fields[4]);
  calendar.tm_sec = static_cast<int>(fields[5]);
  // Lets mktime work out whether daylight saving time applies on that date.
  calendar.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&calendar);
  // Covers both mktime's error value -1 and valid times before 1970.
  if (seconds < 0) return -1;
  return static_cast<double>(seconds);
}

double steadySeconds() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count()) /
         1e9;
}

json buildFrame(VarStore& store, const std::string& uri) {
  json frame = json::object();
  frame["uri"] = uri;

  const std::string dateTime = store.stringValue("DateTime", "");
  // Acts only as a switch: a non-zero value selects the monotonic clock, and the value itself is
  // never output.
  const double forcedClock = store.doubleValue("timestamp", 0);
  frame["timestamp"] =
      !dateTime.empty() && forcedClock == 0 ? localTimestamp(dateTime) : steadySeconds();

  frame["calibration"] = calibration(store);

  auto& numbers = store.doubles();
  // Presence is tested rather than value, so an altitude of 0 still counts. One missing part
  // leaves out both the position and its deviations.
  if (numbers.contains("Longitude") && numbers.contains("Latitude") &&
      numbers.contains("Altitude")) {
    frame["gps"] = triple("longitude", numbers.at("Longitude"), "latitude", numbers.at("Latitude"),
                          "altitude", numbers.at("Altitude"));
    // Deviations that are not in the store fall back to 5, 5 and 10.
    frame["rtk_std"] = triple("longitude", store.doubleValue("LongitudeSigma", 5), "latitude",
                              store.doubleValue("LatitudeSigma", 5), "altitude",
                              store.doubleValue("AltitudeSigma", 10));
  }
  if (numbers.contains("RelativeAltitude")) {
    frame["relative_altitude"] = numbers.at("RelativeAltitude");
  }
  if (numbers.contains("CameraPitch") && numbers.contains("CameraYaw") &&
      numbers.contains("CameraRoll")) {
    frame["attitude"] = triple("pitch", numbers.at("CameraPitch"), "yaw", numbers.at("CameraYaw"),
                               "roll", numbers.at("CameraRoll"));
    frame["attitude_std"] = triple("pitch", store.doubleValue("CameraPitchSigma", 1), "yaw",
                                   store.doubleValue("CameraYawSigma", 10), "roll",
                                   store.doubleValue("CameraRollSigma", 1));
  }
  return frame;
}

std::string frameLine(const json& frame) {
  constexpr auto kReplace = json::error_handler_t::replace;
  const std::string inner = frame.dump(-1, ' ', false, kReplace);
  // Serialising the text again as a string value escapes its quotes and backslashes a second time,
  // so a reader has to parse twice.
  std::string line = json{{"frame", inner}}.dump(-1, ' ', false, kReplace);
  line.push_back('\n');
  return line;
}

}  // namespace metaprobe
