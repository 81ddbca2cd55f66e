// A calendar time as the installer data stores it: six signed 32-bit numbers, read on the
// target machine as its local time (see docs/data-block-format.md).
#pragma once

#include <cstdint>

namespace tessaron {

struct StoredTime {
  int32_t year = 0;
  int32_t month = 0;   // 0: the record has no date
  int32_t day = 0;
  int32_t hour = -1;   // negative: the record has no time of day
  int32_t minute = 0;
  int32_t second = 0;

  bool hasDate() const { return month != 0; }
  bool hasTimeOfDay() const { return hour >= 0; }
  // Absent as a whole: no date or no time of day.
  bool isAbsent() const { return !hasDate() || !hasTimeOfDay(); }

  bool operator==(const StoredTime& other) const {
    return year == other.year && month == other.month && day == other.day &&
           hour == other.hour && minute == other.minute && second == other.second;
  }
  bool operator!=(const StoredTime& other) const { return !(*this == other); }
};

constexpr size_t kStoredTimeSize = 24;

}  // namespace tessaron
