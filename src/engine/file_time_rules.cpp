/*
 * Compares two stored calendar times part by part, with a one-second tolerance on the time of day,
 * and prints one in a fixed numeric form.
 */
#include "engine/file_time_rules.h"

#include <cstdio>

#include "core/text.h"

namespace tessaron {
namespace {

int sign(long long value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

}  // namespace

int compareFileTimes(const StoredTime& a, const StoredTime& b) {
  // The side that has a date where the other has none is the earlier one, so `a` with a date gives
  // -1.
  if (a.hasDate() != b.hasDate()) return a.hasDate() ? -1 : 1;
  if (a.hasDate()) {
    if (a.year != b.year) return sign(static_cast<long long>(a.year) - b.year);
    if (a.month != b.month) return sign(static_cast<long long>(a.month) - b.month);
    if (a.day != b.day) return sign(static_cast<long long>(a.day) - b.day);
  }
  if (a.hasTimeOfDay() != b.hasTimeOfDay()) return a.hasTimeOfDay() ? -1 : 1;
  if (!a.hasTimeOfDay()) return 0;
  long long seconds = (static_cast<long long>(a.hour) - b.hour) * 3600 +
                      (static_cast<long long>(a.minute) - b.minute) * 60 +
                      (static_cast<long long>(a.second) - b.second);
  // Example: 10:00:01 against 10:00:00 differs by 1 second and counts as equal. 10:00:02 against
  // 10:00:00 gives 1.
  return seconds >= -1 && seconds <= 1 ? 0 : sign(seconds);
}

std::u16string formatFileTime(const StoredTime& time) {
  char text[96];
  std::snprintf(text, sizeof text, "%d/%02d/%02d %02d:%02d:%02d", time.year, time.month, time.day,
                time.hour, time.minute, time.second);
  return asciiToUtf16(text);
}

}  // namespace tessaron
