/*
 * Keeps the plain rules behind the Windows restore point and restart code: how a description is
 * cut, what a failure says, how a point is closed at most once, and how each restart kind maps to
 * suspend arguments or ExitWindowsEx flags.
 */
#include "platform/restore_restart.h"

#include "core/format_text.h"

namespace tessaron {

std::u16string restorePointDescriptionText(std::u16string_view description) {
  // substr clamps the length, so shorter text is kept whole, while a 300-character description
  // keeps its first 255.
  return std::u16string(description.substr(0, kRestorePointDescriptionLimit));
}

std::u16string restorePointFailureText(uint32_t status, std::u16string_view systemText) {
  constexpr uint32_t kServiceDisabled = 1058;
  if (status == kServiceDisabled) return u"System Restore is turned off.";
  return formatText(u"Failed, code %u: %s", {status, systemText});
}

bool RestorePointState::commit(const std::function<bool(int64_t)>& endChange) {
  // A zero number means no point is open.
  if (sequenceNumber_ == 0) return false;
  const int64_t sequenceNumber = sequenceNumber_;
  // Cleared before endChange runs, so an end-change that fails or throws still leaves the point
  // closed, and a second commit returns false.
  sequenceNumber_ = 0;
  if (!endChange) return false;
  try {
    return endChange(sequenceNumber);
  } catch (...) {
    return false;
  }
}

std::optional<SuspendArguments> suspendArguments(RestartKind kind, unsigned force) {
  if (kind != RestartKind::Suspend && kind != RestartKind::Hibernate) return std::nullopt;
  return SuspendArguments{kind == RestartKind::Hibernate, (force & 1) != 0, (force & 2) != 0};
}

std::optional<uint32_t> exitWindowsFlags(RestartKind kind, bool force, unsigned ntMajor) {
  constexpr uint32_t kForce = 4, kForceIfHung = 16;
  // Either kForce or kForceIfHung is always set, and each kind then adds its own bit; for example,
  // Restart without force gives 16 | 2 = 18.
  uint32_t flags = force ? kForce : kForceIfHung;
  switch (kind) {
    case RestartKind::ShutDown: return flags | 1;
    case RestartKind::PowerOff: return flags | 8;
    case RestartKind::Restart: return flags | 2;
    case RestartKind::LogOff: return flags;
    // From major version 6 the reopening restart has its own flag; earlier versions fall back to
    // the same bit as Restart.
    case RestartKind::RestartAndReopen: return flags | (ntMajor >= 6 ? 0x40u : 2u);
    default: return std::nullopt;
  }
}

}  // namespace tessaron
