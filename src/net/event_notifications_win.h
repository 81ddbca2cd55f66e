// The notifications a run sends to the product's addresses at fixed moments: the address,
// its placeholders filled on the calling thread, goes to the notification worker, which
// requests it in the background and ignores the answer. Nothing here delays or fails the
// run, and nothing reaches the user or the log.
#pragma once

#include <cstdint>
#include <string>

namespace tessaron {

enum class NotificationEvent { Start, Begin, Finish, Cancel, Link, Uninstall };

// The installer's own name in the firewall's list of allowed programs.
inline constexpr char16_t kOwnFirewallExceptionName[] = u"Tessaron Setup Installer";

// The exit routine waits at most this long for the worker to finish the requests it has
// (the last one usually sent just before the exit); a server that never answers does not
// hold the exit longer.
constexpr unsigned kNotificationWorkerStopWaitMs = 5000;

// The product version that "%version%" stands for.
void setNotificationVersion(std::u16string version);

// The run's session number, drawn on first use from the tick count and the clock: 63 bits,
// never 0. The installation stores it with the product registration.
uint64_t notificationSessionNumber();

// An uninstallation uses the number its installation stored; 0 (none stored) keeps the
// drawn one.
void useStoredSessionNumber(uint64_t stored);

// Does nothing for an empty address. The first real notification of the process opens the
// internet session, adds the installer to the firewall's allowed programs, starts the
// worker and registers the exit steps that stop it and remove that exception again.
void sendNotification(NotificationEvent event, const std::u16string& address);

}  // namespace tessaron
