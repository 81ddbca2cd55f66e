// The decisions around restore points and restarting Windows, as plain rules: the texts of
// a failed restore point, the description limit, and the flags of each restart kind.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessaron {

enum class RestartKind { ShutDown = 0, PowerOff = 1, Restart = 2, LogOff = 3, Suspend = 4, Hibernate = 5,
                         RestartAndReopen = 6 };

// The reason the engine gives for its own restarts: planned, application, installation.
constexpr uint32_t kRestartReasonInstallation = 0x80040002;

// System Restore takes a description of at most this many characters.
constexpr size_t kRestorePointDescriptionLimit = 255;
std::u16string restorePointDescriptionText(std::u16string_view description);

// The reason text of a failed SRSetRestorePointW status.
std::u16string restorePointFailureText(uint32_t status, std::u16string_view systemText);

// The reason given when opening a restore point raised an exception.
inline constexpr char16_t kRestorePointCrashedText[] = u"Crashed";

// The sequence number of an open restore point, and the rule that closes it at most once:
// completion commits, and the end of every run (also a cancelled or failed one) commits
// again, which must then do nothing.
class RestorePointState {
 public:
  void opened(int64_t sequenceNumber) { sequenceNumber_ = sequenceNumber; }
  bool isOpen() const { return sequenceNumber_ != 0; }
  // Without an open point: false, and `endChange` is not called. Otherwise the number is
  // cleared whatever happens and `endChange` (absent when the service could not be bound)
  // decides the result; an exception from it gives false.
  bool commit(const std::function<bool(int64_t)>& endChange);

 private:
  int64_t sequenceNumber_ = 0;
};

// The ExitWindowsEx flags of a kind; nothing for the kinds that suspend or hibernate
// instead, or an unknown kind. `ntMajor` is the Windows major version (the reopening
// restart exists from 6 on).
std::optional<uint32_t> exitWindowsFlags(RestartKind kind, bool force, unsigned ntMajor);

// The SetSuspendState arguments of the suspending kinds: bit 0 of `force` forces, bit 1
// disables the wake events.
struct SuspendArguments {
  bool hibernate = false;
  bool force = false;
  bool wakeEventsDisabled = false;
};
std::optional<SuspendArguments> suspendArguments(RestartKind kind, unsigned force);

}  // namespace tessaron
