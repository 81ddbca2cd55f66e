// The terminal progress bar shown while the payload is compressed.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace tessaron::builder {

// One line of the bar: "[#########...........]  45%  12.3 MiB of 27.0 MiB", `width`
// characters of bar between the brackets. A total of 0 counts as complete.
std::string renderProgressLine(uint64_t done, uint64_t total, int width = 30);

// "812 B", "12.3 KiB", "4.0 MiB", "1.2 GiB".
std::string formatByteCount(uint64_t bytes);

// Redraws the line in place (carriage return) whenever the shown percentage changes, so a
// slow terminal is not flooded; finish() ends the line. A disabled bar prints nothing.
class ProgressBar {
 public:
  ProgressBar(std::ostream& out, bool enabled) : out_(out), enabled_(enabled) {}
  void update(uint64_t done, uint64_t total);
  void finish();

 private:
  std::ostream& out_;
  bool enabled_;
  int shownPercent_ = -1;
  bool drawn_ = false;
};

}  // namespace tessaron::builder
