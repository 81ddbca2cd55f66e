// The command line: tokenising into atoms and the switch table, as plain functions over
// text so that every rule is tested natively; GetCommandLineW is read once at the edge.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"

namespace tessaron {

// At most this many argument atoms are examined; later ones are ignored without a message.
constexpr size_t kMaxArgumentAtoms = 19;

// The run switches set from the command line (part of the run's session state).
struct RunSwitches {
  bool automaticMode = false;        // /a, /silent, or the project's run-mode byte
  bool silent = false;               // /silent: no user interface at all
  bool backgroundMinimized = false;  // /min
  bool uninstallRequested = false;   // any atom beginning with "u"
  std::u16string uninstallProductName;
  std::u16string installDirOverride;
  std::string installDirOverrideAnsi;  // 8-bit copy, ANSI code page
  std::u16string productNameOverride;
  std::u16string runAfterInstall;
  // Commands appended to the Pre-Installation, Post-Installation and Installation-Exit
  // batches, 8-bit in the ANSI code page, lines separated by CR LF.
  std::string extraPreBatch;
  std::string extraPostBatch;
  std::string extraExitBatch;
};

struct CommandLineResult {
  RunSwitches switches;  // as set by the atoms before any error
  // When set, the reason for the usage text ("Illegal command line atom:\r\nx", ...).
  std::optional<std::u16string> usageReason;
};

// Converts wide text to the ANSI code page, "?" for what it cannot hold.
using AnsiEncoder = std::string (*)(std::u16string_view);

// Reads one atom starting at `pos`: leading white space skipped; quoted sections kept with
// their quotes, a doubled quote inside one standing for a single quote; ends at white space
// outside quotes. Returns an empty atom when only white space remains.
std::u16string readCommandLineAtom(std::u16string_view commandLine, size_t& pos);

// Splits a whole command line: the program path first, then the argument atoms (at most
// kMaxArgumentAtoms, stopping at the first empty one).
std::vector<std::u16string> argumentAtoms(std::u16string_view commandLine);

// Applies the switch table to the argument atoms of a whole command line, in order; stops
// at the first bad atom with the reason for the usage text. An atom wholly enclosed in
// double quotes whose text begins with "/" or "-" is that switch ("/u:My Product"), as
// programs that quote each argument with spaces pass it.
CommandLineResult parseCommandLine(std::u16string_view commandLine, AnsiEncoder ansi = utf16ToCp1252);

}  // namespace tessaron
