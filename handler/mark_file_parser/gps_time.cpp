#include "handler/mark_file_parser/gps_time.h"

#include <ctime>
#include <limits>

namespace norva::handler::mark_file {
namespace {

bool is_leap(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned days_in_month(std::int64_t year, unsigned month) {
  static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap(year) ? 29 : kDays[month - 1];
}

// Whether the C library's local time of `instant` shows exactly the fields asked for.
bool shows_fields(std::time_t instant, const CivilDateTime& when) {
  std::tm local{};
  if (localtime_r(&instant, &local) == nullptr) return false;
  return local.tm_year + std::int64_t{1900} == when.year && local.tm_mon + 1u == when.month &&
         static_cast<unsigned>(local.tm_mday) == when.day && static_cast<unsigned>(local.tm_hour) == when.hour &&
         static_cast<unsigned>(local.tm_min) == when.minute && static_cast<unsigned>(local.tm_sec) == when.second;
}

constexpr std::int64_t kMinYear = -262144;
constexpr std::int64_t kMaxYear = 262143;

// Writes `value` at `at` with at least `width` digits, zeros in front; returns the end.
char* put_digits(char* at, std::uint64_t value, int width) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int pad = count; pad < width; ++pad) *at++ = '0';
  while (count > 0) *at++ = digits[--count];
  return at;
}

// "%Y": four digits from 0 to 9999, else a sign and at least four digits.
char* put_year(char* at, std::int64_t year) {
  if (year < 0 || year > 9999) *at++ = year < 0 ? '-' : '+';
  return put_digits(at, static_cast<std::uint64_t>(year < 0 ? -year : year), 4);
}

}  // namespace

bool is_valid_date_time(const CivilDateTime& when) {
  return when.month >= 1 && when.month <= 12 && when.day >= 1 && when.day <= days_in_month(when.year, when.month) &&
         when.hour <= 23 && when.minute <= 59 && when.second <= 59;
}

std::optional<std::int64_t> local_to_unix_once(const CivilDateTime& when) {
  if (!is_valid_date_time(when)) return std::nullopt;
  if (when.year - 1900 < std::numeric_limits<int>::min() || when.year - 1900 > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  // Asked once as standard time and once as daylight-saving time: a local time that exists once
  // is shown again by one answer or by two equal ones; a skipped one by neither; a repeated one by
  // two different instants.
  std::optional<std::int64_t> found;
  for (int daylight_saving : {0, 1}) {
    std::tm fields{};
    fields.tm_year = static_cast<int>(when.year - 1900);
    fields.tm_mon = static_cast<int>(when.month) - 1;
    fields.tm_mday = static_cast<int>(when.day);
    fields.tm_hour = static_cast<int>(when.hour);
    fields.tm_min = static_cast<int>(when.minute);
    fields.tm_sec = static_cast<int>(when.second);
    fields.tm_isdst = daylight_saving;
    const std::time_t instant = std::mktime(&fields);
    if (!shows_fields(instant, when)) continue;
    if (found && *found != instant) return std::nullopt;
    found = instant;
  }
  return found;
}

std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

CivilDateTime civil_from_unix(std::int64_t unix_seconds) {
  std::int64_t days = unix_seconds / 86400;
  std::int64_t rest = unix_seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  const std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t mp = (5 * day_of_year + 2) / 153;
  CivilDateTime out;
  out.day = static_cast<unsigned>(day_of_year - (153 * mp + 2) / 5 + 1);
  out.month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  out.year = year_of_era + era * 400 + (out.month <= 2);
  out.hour = static_cast<unsigned>(rest / 3600);
  out.minute = static_cast<unsigned>(rest % 3600 / 60);
  out.second = static_cast<unsigned>(rest % 60);
  return out;
}

std::optional<DateTimeTexts> utc_texts_of_gps_seconds(std::int64_t gps_seconds) {
  // Beyond these, the instant lies outside the dates the texts can name (and the sum would
  // overflow).
  constexpr std::int64_t kLimit = 9'223'372'036'854'775;
  if (gps_seconds > kLimit || gps_seconds < -kLimit) return std::nullopt;
  const CivilDateTime when = civil_from_unix(gps_seconds + kGpsEpochUnix);
  if (when.year < kMinYear || when.year > kMaxYear) return std::nullopt;
  char date[32];
  char* end = put_year(date, when.year);
  *end++ = '.';
  end = put_digits(end, when.month, 2);
  *end++ = '.';
  end = put_digits(end, when.day, 2);
  char time[8];
  char* time_end = put_digits(time, when.hour, 2);
  *time_end++ = '.';
  time_end = put_digits(time_end, when.minute, 2);
  *time_end++ = '.';
  time_end = put_digits(time_end, when.second, 2);
  return DateTimeTexts{std::string(date, end), std::string(time, time_end)};
}

}  // namespace norva::handler::mark_file
