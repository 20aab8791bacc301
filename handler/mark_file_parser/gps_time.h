// Calendar arithmetic of mark files: local date-times of POS rows to UTC instants, GPS seconds,
// and the UTC date and time texts of a GPS second count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace norva::handler::mark_file {

struct CivilDateTime {
  std::int64_t year = 1970;
  unsigned month = 1;  // 1 to 12
  unsigned day = 1;
  unsigned hour = 0;
  unsigned minute = 0;
  unsigned second = 0;
};

// Unix seconds of 1980-01-06 00:00:00 UTC, the start of GPS time.
inline constexpr std::int64_t kGpsEpochUnix = 315964800;

// Whether the fields name a real proleptic Gregorian date and a time of day (second at most 59).
bool is_valid_date_time(const CivilDateTime& when);

// The UTC instant (Unix seconds) that the date-time names in the process's local time zone (TZ,
// with its daylight-saving rules), when it names exactly one: none for an invalid date-time, a
// time skipped by a clock change, or one that occurs twice.
std::optional<std::int64_t> local_to_unix_once(const CivilDateTime& when);

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day);
CivilDateTime civil_from_unix(std::int64_t unix_seconds);

// The date and time texts "%Y.%m.%d" and "%H.%M.%S" of a UTC instant, when it lies between
// -262144-01-01 and 262143-12-31 (years beyond 0 to 9999 carry a sign, as "+10000" or "-0001").
struct DateTimeTexts {
  std::string date;
  std::string time;
};
std::optional<DateTimeTexts> utc_texts_of_gps_seconds(std::int64_t gps_seconds);

}  // namespace norva::handler::mark_file
