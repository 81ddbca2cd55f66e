/*
 * Formats byte counts and one-line progress bars. ProgressBar redraws the line on its stream only
 * when the whole-number percentage changes, and finish ends the line and resets the state for the
 * next run.
 */
#include "progress_bar.h"

#include <cstdio>

namespace tessaron::builder {

namespace {

// A zero total or a count at or past it gives 100, so the bar never overfills; otherwise the value
// is rounded down, e.g. 999 of 1000 gives 99.
int percentOf(uint64_t done, uint64_t total) {
  if (total == 0 || done >= total) return 100;
  return static_cast<int>(done * 100 / total);
}

}  // namespace

std::string formatByteCount(uint64_t bytes) {
  const char* units[] = {"KiB", "MiB", "GiB", "TiB"};
  // Larger counts are divided by 1024 until below 1024 or at TiB, so 1536 gives "1.5 KiB"; unit
  // ends between 0 and 3.
  if (bytes < 1024) return std::to_string(bytes) + " B";
  double value = static_cast<double>(bytes);
  int unit = -1;
  while (value >= 1024 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
  return text;
}

std::string renderProgressLine(uint64_t done, uint64_t total, int width) {
  int percent = percentOf(done, total);
  // With width 30, 45% fills 13 characters and leaves 17 dots; the number is right-aligned in
  // three places.
  int filled = percent * width / 100;
  std::string line = "[" + std::string(static_cast<size_t>(filled), '#') +
                     std::string(static_cast<size_t>(width - filled), '.') + "] ";
  std::string number = std::to_string(percent);
  line += std::string(3 - number.size(), ' ') + number + "%  " +
          formatByteCount(done < total ? done : total) + " of " + formatByteCount(total);
  return line;
}

void ProgressBar::update(uint64_t done, uint64_t total) {
  if (!enabled_) return;
  int percent = percentOf(done, total);
  // shownPercent_ starts at -1, so the first update always draws.
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  // Padding wipes the rest of a longer earlier line.
  out_ << '\r' << renderProgressLine(done, total) << "   " << std::flush;
  drawn_ = true;
}

void ProgressBar::finish() {
  if (enabled_ && drawn_) out_ << '\n' << std::flush;
  drawn_ = false;
  // Resetting to -1 lets the next run draw its first percentage again, even if it equals the last
  // one shown.
  shownPercent_ = -1;
}

}  // namespace tessaron::builder
