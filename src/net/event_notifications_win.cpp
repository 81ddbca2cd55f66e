/*
 * Keeps the process-wide notification state in one function-local static and sends each
 * notification through it. sendNotification fills the address's placeholders on the calling thread
 * with the version, the session number and the operating system facts, then posts the result to
 * the worker. When no internet session exists yet, the call first creates one, tries to add the
 * installer as a firewall exception and starts the worker. The exit steps registered then remove
 * that exception and stop the worker; the worker and the session are freed only when the worker
 * stopped in time.
 */
#include "net/event_notifications_win.h"

#include <windows.h>

#include "core/text.h"
#include "net/http_client_win.h"
#include "net/internet_session_win.h"
#include "net/notification_text.h"
#include "net/notification_worker_win.h"
#include "platform/firewall_session_win.h"
#include "platform/os_info_win.h"
#include "platform/win_text_win.h"
#include "run/exit_routine_win.h"
#include "run/startup_texts.h"

namespace tessaron {
namespace {

struct Notifier {
  std::u16string version;
  uint64_t session = 0;
  // Created on the first notification; both stay alive while the worker may still run.
  InternetSession* internet = nullptr;
  NotificationWorker* worker = nullptr;
  bool ownFirewallException = false;
};

Notifier& notifier() {
  static Notifier state;
  return state;
}

// Sums the tick count, the system time in 100-nanosecond units and the performance counter into
// one seed for sessionNumberFromSeed. The sum may wrap around in 64 bits, which only changes the
// seed.
uint64_t drawSessionNumber() {
  LARGE_INTEGER counter = {};
  QueryPerformanceCounter(&counter);
  FILETIME now = {};
  GetSystemTimeAsFileTime(&now);
  uint64_t clock = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return sessionNumberFromSeed(GetTickCount() + clock + static_cast<uint64_t>(counter.QuadPart));
}

NotificationFacts currentFacts() {
  NotificationFacts facts;
  facts.version = notifier().version;
  facts.session = notificationSessionNumber();
  facts.osCode = OperatingSystemInfo::osCode();
  facts.osMajor = OperatingSystemInfo::get().majorVersion;
  facts.osMinor = OperatingSystemInfo::get().minorVersion;
  facts.osName = ansiToUtf16(OperatingSystemInfo::describe(kDescribeShort));
  facts.osDescription = ansiToUtf16(OperatingSystemInfo::describe(0));
  facts.server = OperatingSystemInfo::isServer();
  return facts;
}

// Runs on the worker thread.
void requestAddress(const InternetSession& internet, const std::u16string& address) {
  // The session's request is tried first, and the engine's own client runs only when it fails.
  if (internet.request(address)) return;
  // An "https:" address is never sent again in the clear.
  if (isPlainHttpAddress(address)) httpGetAndDiscard(address, kEngineDisplayNameAnsi);
}

void stopWorker() {
  Notifier& n = notifier();
  if (!n.worker) return;
  if (!n.worker->stop(kNotificationWorkerStopWaitMs)) return;  // still busy: the process end stops it
  // The worker is deleted before the session, because the worker's callback holds a pointer to
  // that session.
  delete n.worker;
  n.worker = nullptr;
  delete n.internet;
  n.internet = nullptr;
}

void removeOwnFirewallException() {
  Notifier& n = notifier();
  if (!n.ownFirewallException) return;
  // The flag is cleared before the removal, so a second run of this step does nothing.
  n.ownFirewallException = false;
  firewallSession().removeApplication(ownModulePath());
}

void startNotifications() {
  Notifier& n = notifier();
  n.internet = new InternetSession;
  n.internet->open(kEngineDisplayName);
  FirewallSession& firewall = firewallSession();
  // The exception counts as the run's own only when both connecting and adding succeed; only then
  // does the exit step remove it.
  n.ownFirewallException = firewall.connect() == firewall_code::kOk &&
                           firewall.addApplication(ownModulePath(), kOwnFirewallExceptionName) == firewall_code::kOk;
  // The removal step is registered even when nothing was added, and then it returns at once.
  registerExitStep(ExitStep::RemoveOwnFirewallException, removeOwnFirewallException);
  const InternetSession* internet = n.internet;
  // The callback captures the raw session pointer, so the session must outlive the worker.
  // stopWorker keeps this by deleting the worker first and by keeping both when the worker does
  // not stop.
  n.worker = new NotificationWorker([internet](const std::u16string& address) { requestAddress(*internet, address); });
  // After a failed start, n.internet stays set, so later calls do not start the worker again and
  // post nothing.
  if (!n.worker->start()) {
    delete n.worker;
    n.worker = nullptr;
    return;
  }
  registerExitStep(ExitStep::StopNotificationWorker, stopWorker);
}

}  // namespace

void setNotificationVersion(std::u16string version) { notifier().version = std::move(version); }

uint64_t notificationSessionNumber() {
  Notifier& n = notifier();
  // 0 marks a number not drawn yet, so the number is drawn on the first call only and then kept.
  if (n.session == 0) n.session = drawSessionNumber();
  return n.session;
}

void useStoredSessionNumber(uint64_t stored) {
  // 0 means none was stored, so the current number stays, whether already drawn or not.
  if (stored != 0) notifier().session = stored;
}

void sendNotification(NotificationEvent, const std::u16string& address) {
  if (address.empty()) return;
  Notifier& n = notifier();
  if (!n.internet) startNotifications();
  // The facts are gathered again for each notification, so the worker receives a finished address.
  if (n.worker) n.worker->post(expandNotificationPlaceholders(address, currentFacts()));
}

}  // namespace tessaron
