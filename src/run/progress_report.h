// The installation's progress as the sequence reports it: a status text and a position
// from 0 to 100. The progress window shows them when there is one; a run without it (an
// unattended or silent run before the window exists) reports into nothing.
#pragma once

#include <string>

namespace tessaron {

class ProgressView {
 public:
  virtual ~ProgressView() = default;
  virtual void showStatus(const std::u16string& text) = 0;
  virtual void showPosition(int percent) = 0;
  // Handles the window messages waiting for the view's windows.
  virtual void pumpMessages() = 0;
};

void setProgressView(ProgressView* view);

// Shows message `number` of the chosen language as the status and notes the time.
void statusMessage(int number);
void statusText(const std::u16string& text);
// Waits, handling window messages, until the product's status delay has passed since the
// last status message; at once when no progress is shown.
void statusWait(unsigned delayMilliseconds);
void progress(int percent);
void pumpProgressMessages();

}  // namespace tessaron
