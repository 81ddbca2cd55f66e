// A System Restore point around an installation, and restarting Windows afterwards.
#pragma once

#include <cstdint>
#include <string>

#include "platform/restore_restart.h"

namespace tessaron {

class RestorePoint {
 public:
  // Opens the point ("begin system change", application install); false with the reason in
  // `message` when System Restore is missing, off or refuses, or "Crashed" on an exception.
  bool open(const std::u16string& description, std::u16string& message);
  // Closes an open point; false, without calling the service, when none is open.
  bool commit();
  bool isOpen() const { return state_.isOpen(); }

 private:
  RestorePointState state_;
};

// The run's one restore point.
RestorePoint& runRestorePoint();

// Restarts, shuts down, logs off, suspends or hibernates, with the shutdown privilege held
// only for the call. The engine uses kind Restart, not forced, kRestartReasonInstallation.
// `force`: bit 0 forces; for suspend and hibernate bit 1 also disables the wake events.
bool restartWindows(RestartKind kind, unsigned force, uint32_t reason);

}  // namespace tessaron
