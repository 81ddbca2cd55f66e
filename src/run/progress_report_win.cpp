/*
 * Forwards status texts, positions and message pumping to the one registered ProgressView, and
 * does nothing while none is set. statusText stamps the time that statusWait measures its delay
 * from.
 */
#include "run/progress_report.h"

#include <windows.h>

#include "run/localized_message.h"

namespace tessaron {
namespace {

ProgressView* g_view = nullptr;
DWORD g_statusShownAt = 0;

}  // namespace

void setProgressView(ProgressView* view) { g_view = view; }

void statusMessage(int number) { statusText(localizedMessage(number)); }

void statusText(const std::u16string& text) {
  // The time is noted even without a view, so a view set later still waits from the last status.
  g_statusShownAt = GetTickCount();
  if (g_view) g_view->showStatus(text);
}

void statusWait(unsigned delayMilliseconds) {
  if (!g_view) return;
  // Unsigned subtraction keeps the elapsed time right across a wrap-around of the tick counter.
  while (GetTickCount() - g_statusShownAt < delayMilliseconds) {
    g_view->pumpMessages();
    Sleep(20);
  }
}

void progress(int percent) {
  if (g_view) g_view->showPosition(percent);
}

void pumpProgressMessages() {
  if (g_view) g_view->pumpMessages();
}

}  // namespace tessaron
