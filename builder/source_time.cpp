#include "source_time.h"

#include <chrono>
#include <system_error>

namespace tessaron::builder {
namespace fs = std::filesystem;
namespace chrono = std::chrono;

StoredTime storedTimeFromUnixSeconds(int64_t seconds) {
  constexpr int64_t kSecondsPerDay = 86400;
  int64_t days = seconds / kSecondsPerDay;
  int64_t rest = seconds % kSecondsPerDay;
  if (rest < 0) {
    rest += kSecondsPerDay;
    --days;
  }
  // Civil date from a day count (the proleptic Gregorian calendar, eras of 400 years).
  int64_t z = days + 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t dayOfEra = z - era * 146097;
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  StoredTime time;
  time.day = static_cast<int32_t>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  time.month = static_cast<int32_t>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  time.year = static_cast<int32_t>(yearOfEra + era * 400 + (time.month <= 2 ? 1 : 0));
  time.hour = static_cast<int32_t>(rest / 3600);
  time.minute = static_cast<int32_t>(rest / 60 % 60);
  time.second = static_cast<int32_t>(rest % 60);
  return time;
}

Result<int64_t> fileModifiedSeconds(const fs::path& file) {
  std::error_code error;
  fs::file_time_type modified = fs::last_write_time(file, error);
  if (error) return failure("cannot read the time of " + file.string() + ": " + error.message());
  // C++17 offers no conversion from the file clock to the system clock. Their epochs differ
  // by a whole number of seconds on every library we build with, so the difference of the
  // two clocks' "now", rounded to whole seconds, is that offset exactly.
  auto fileNow = fs::file_time_type::clock::now().time_since_epoch();
  auto systemNow = chrono::system_clock::now().time_since_epoch();
  auto offset = chrono::round<chrono::seconds>(chrono::duration_cast<chrono::nanoseconds>(systemNow) -
                                               chrono::duration_cast<chrono::nanoseconds>(fileNow));
  auto sinceEpoch = chrono::floor<chrono::seconds>(modified.time_since_epoch()) + offset;
  return static_cast<int64_t>(sinceEpoch.count());
}

Result<int64_t> buildTimeSeconds(const char* sourceDateEpoch, int64_t now) {
  if (!sourceDateEpoch) return now;
  std::string_view text = sourceDateEpoch;
  int64_t seconds = 0;
  bool valid = !text.empty() && text.size() <= 15;
  for (char c : text) {
    if (c < '0' || c > '9') valid = false;
    else seconds = seconds * 10 + (c - '0');
  }
  if (!valid) {
    return failure("SOURCE_DATE_EPOCH must be a number of seconds since 1970, not \"" +
                   std::string(text) + "\"");
  }
  return seconds;
}

}  // namespace tessaron::builder
