// How RunProcess starts a program: the meaning of its flag bits, its two sentinel results,
// and the decisions it takes from them, as plain data that run_process_win.cpp hands to
// CreateProcessW.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaron {

// RunProcess flags.
constexpr uint32_t kRunWait = 0x001;             // wait and return the exit code
constexpr uint32_t kRunNewConsole = 0x002;
constexpr uint32_t kRunIdlePriority = 0x004;
constexpr uint32_t kRunHighPriority = 0x008;
constexpr uint32_t kRunHidden = 0x010;
constexpr uint32_t kRunMaximized = 0x020;
constexpr uint32_t kRunMinimized = 0x040;
constexpr uint32_t kRunBoxOnFailure = 0x080;
constexpr uint32_t kRunPumpMessages = 0x100;     // handle window messages while waiting
constexpr uint32_t kRunInheritHandles = 0x200;
constexpr uint32_t kRunInProgramFolder = 0x800;  // no working directory: the program's folder

// What a batch request passes: wait while keeping the windows alive, hidden on request.
constexpr uint32_t kRunBatchFlags = kRunWait | kRunPumpMessages;
constexpr uint32_t kRunHiddenBatchFlags = kRunBatchFlags | kRunHidden;

// Results that are not exit codes.
constexpr uint32_t kRunProcessFailed = 0x80000000u;      // nothing was started
constexpr uint32_t kRunProcessNoExitCode = 0x80000001u;  // started, not waited for (or unreadable)

// The step of the message-handling wait.
constexpr uint32_t kRunPumpStepMs = 75;

// CreateProcessW copies at least this many characters of command line into its buffer.
constexpr size_t kMinCommandLineBuffer = 512;

enum class RunWindow { ProgramsChoice, Hidden, Maximized, Minimized };
enum class RunPriority { Normal, Idle, High };

struct ProcessLaunchPlan {
  RunWindow window = RunWindow::ProgramsChoice;
  RunPriority priority = RunPriority::Normal;
  bool newConsole = false;
  bool inheritHandles = false;
  bool wait = false;
  bool pumpMessages = false;
  bool boxOnFailure = false;
  bool programFolderAsDefault = false;
};

// The flags read in their order of precedence: maximised before minimised before hidden,
// high before idle priority.
ProcessLaunchPlan planProcessLaunch(uint32_t flags);

// The program's folder for kRunInProgramFolder: the first atom of the command line, quotes
// removed, up to its last backslash (kept after a drive colon, "C:\"). Empty when the
// program is named without a folder.
std::u16string programFolderOf(std::u16string_view commandLine);

// The working directory to pass: the caller's when given; otherwise, with
// kRunInProgramFolder, the program's folder when it exists; otherwise none (empty).
std::u16string chooseWorkingDirectory(std::u16string_view requested, bool programFolderAsDefault,
                                      std::u16string_view programFolder, bool programFolderExists);

// The box text when a program cannot be started and the caller asked for a box.
std::u16string processStartFailedMessage(std::u16string_view commandLine, std::u16string_view errorText);

}  // namespace tessaron
