// The decisions around running SETUPBAT.BAT: which command interpreter, which folder, the
// command line with its output capture, what the log and the user are told, and what of
// the captured output reaches the log. Plain functions over what batch_run_win.cpp
// gathered from the system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaron {

inline constexpr char16_t kBatchCaptureFileName[] = u"cs_batch.log";
inline constexpr char16_t kComspecReference[] = u"%comspec%";
inline constexpr char16_t kCmdExeFileName[] = u"cmd.exe";
inline constexpr char16_t kCommandComFileName[] = u"command.com";
inline constexpr char16_t kBatchErrorTitle[] = u"Error";

// What the system said about its command interpreter.
struct InterpreterFacts {
  bool comspecExpanded = false;  // the environment expansion of "%comspec%" succeeded
  std::u16string comspec;        // its result
  bool windows9x4 = false;       // Windows 4.x of the non-NT family
  std::u16string windowsFolder;
  std::u16string systemFolderX86;  // the shell's x86 system folder, else the system folder
};

// The interpreter: %comspec% when it expanded to a full path ("X:\..." or "\\...") that is
// not still the literal "%comspec%"; else command.com in the Windows folder on Windows 9x,
// cmd.exe in the 32-bit system folder everywhere else. A bare name such as "cmd.exe" is
// never used: Windows would look for it in the current folder (the temporary folder or
// the installation folder) first.
std::u16string chooseCommandInterpreter(const InterpreterFacts& facts);

// The batch file's folder: the installation directory once it exists, before that (the
// Pre-Installation point of a first installation) the temporary folder.
std::u16string chooseBatchFolder(std::u16string_view installDir, bool installDirExists,
                                 std::u16string_view tempFolder);

// "\"<interpreter>\" /c <batch>", with " > <capture>" when output is captured. The paths are
// short (8.3) names where the volume has them; a long name that cmd.exe would split (a
// space, "&", "(" ...) is quoted, and then the whole command after /c gets an outer pair
// of quotes, which cmd.exe removes.
std::u16string batchCommandLine(std::u16string_view interpreter, std::u16string_view batchPath,
                                std::u16string_view capturePath);

// Log lines and messages, each ending as the log wants it.
std::u16string batchRunningLine(std::u16string_view name);
std::u16string missingInterpreterLine(std::u16string_view interpreter);
std::u16string captureFailedLine(std::u16string_view errorName);
// The texts of the two failures that are shown in a box (the log gets them plus CR LF).
std::u16string batchFileNotWrittenMessage(std::u16string_view batchPath, std::u16string_view errorText);
std::u16string batchNotLaunchedMessage(std::u16string_view batchPath, std::u16string_view errorText,
                                       std::u16string_view commandLine);

// What the log receives of the captured output, raw bytes: the output without the white
// space around it, followed by an empty line; nothing when the output was only white space.
std::string capturedOutputForLog(std::string_view output);

}  // namespace tessaron
