// Comparing and printing the calendar times of the file phase: a stored file time against
// the time of a file already on the machine, both as local calendar records.
#pragma once

#include <string>

#include "format/stored_time.h"

namespace tessaron {

// >0 when `a` is later than `b`, 0 when they count as equal, <0 when earlier. A missing
// part counts as later: no date is later than any date, and with equal (or both missing)
// dates no time of day is later than any time. Times of day one second apart or less are
// equal, so a file system that keeps only even seconds does not make a file look newer.
int compareFileTimes(const StoredTime& a, const StoredTime& b);

// "%d/%02d/%02d %02d:%02d:%02d" (year, month, day, hour, minute, second).
std::u16string formatFileTime(const StoredTime& time);

}  // namespace tessaron
