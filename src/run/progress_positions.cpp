/*
 * Turns counts of done items into bar positions within fixed spans of the 0–100 bar, and clamps
 * positions reported from elsewhere.
 */
#include "run/progress_positions.h"

#include <cstdint>

namespace tessaron {
namespace {

int spanPosition(int first, int span, size_t done, size_t total) {
  // With no items it returns the span's start, which avoids a division by zero.
  if (total == 0) return first;
  if (done > total) done = total;
  // The 64-bit product cannot overflow. For example, file 5 of 10 gives 28 + 62×5/10 = 59, and
  // done is capped at total.
  return first + static_cast<int>(uint64_t(span) * done / total);
}

}  // namespace

int clampProgressPosition(int percent) {
  if (percent < kProgressLowest) return kProgressLowest;
  return percent > kProgressHighest ? kProgressHighest : percent;
}

int fileProgressPosition(size_t index, size_t count) {
  return spanPosition(kProgressFirstFile, kProgressFileSpan, index, count);
}

int itemProgressPosition(size_t done, size_t total) {
  return spanPosition(kProgressFirstItem, kProgressItemSpan, done, total);
}

}  // namespace tessaron
