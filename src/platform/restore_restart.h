// The decisions around restore points and restarting Windows, as plain rules: the texts of
// a failed restore point, the description limit, and the flags of each restart kind.
#pragma once

#include <cstdint>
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

// The ExitWindowsEx flags of a kind; nothing for the kinds that suspend or hibernate
// instead, or an unknown kind. `ntMajor` is the Windows major version (the reopening
// restart exists from 6 on).
std::optional<uint32_t> exitWindowsFlags(RestartKind kind, bool force, unsigned ntMajor);

}  // namespace tessaron
