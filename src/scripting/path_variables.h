// The %Name% path variables: the fixed table of 52 tokens in the order they are expanded,
// the values that come from the run, and the substitution over a text. The values that
// come from the machine are gathered by path_variables_win.h; everything that decides
// what a text becomes lives here, over plain data.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaron {

// One entry per row of the table, in expansion order.
enum class PathVariable {
  AppDataAllDir, AppDataDir, Bits, BootDrive, CommonDir, CommonDir32, CommonDir64,
  DesktopAllDir, DesktopDir, DesktopShortcuts, DeviceDir, DocumentAllDir, DocumentDir,
  FavoritesAllDir, FavoritesDir, FontDir, Inetpub, InstallDir, InstallDrive, InstallerDir,
  InstallerDrive, InstallerFilename, InstallerFilepath, MediaDir, OldVersion, OldVersionMajor,
  OldVersionMinor, Portable, ProductName, CompanyName, ProgramsDir, ProgramsDir32,
  ProgramsDir64, SharedDir, SMProgramsAllDir, SMProgramsDir, StartMenuAllDir,
  StartMenuChosen, StartMenuDir, StartupAllDir, StartupDir, SystemDir, Temp, UninstallDir,
  Version, WinDir, OS, OSMajor, OSMinor, OSName, OSDescription, OSServer,
};
constexpr size_t kPathVariableCount = 52;

// The environment step expands a whole text into a buffer of this many characters, so a
// result keeps at most kExpandedTextLimit of them.
constexpr size_t kEnvironmentBufferChars = 32000;
constexpr size_t kExpandedTextLimit = kEnvironmentBufferChars - 1;

struct PathVariableRow {
  PathVariable variable;
  std::u16string_view token;  // percent signs included
  bool matchCase;             // only the exact spelling is replaced
};

// The table in expansion order.
const std::array<PathVariableRow, kPathVariableCount>& pathVariableTable();

// The variable's name without its percent signs, as batch scripts see it ("InstallDir").
std::u16string_view pathVariableName(PathVariable variable);

// The values of a run that the path variables read; the installation sequence keeps it
// current, so an expansion always sees the folders chosen so far.
struct PathVariableSession {
  std::u16string installDir;          // %InstallDir%
  std::u16string uninstallSubfolder;  // joined to installDir for %UninstallDir%
  std::u16string sharedDir;           // %SharedDir%
  std::u16string desktopSubfolder;    // joined to the desktop for %DesktopShortcuts%
  std::u16string startMenuFolder;     // joined to the programs menu for %StartMenuChosen%
  std::u16string productName;
  std::u16string companyName;
  std::u16string version;     // the version being installed
  std::u16string oldVersion;  // the version this run replaces; empty if none
  bool allUsers = false;      // desktop and Start-menu folders of all users
  bool portable = false;
  bool product64Bit = false;  // chooses the 64-bit variants of %CommonDir% and %ProgramsDir%
};

// Asked for a row's value when the text holds its token.
using PathVariableValueSource = std::function<std::u16string(PathVariable)>;

// Rewrites `text` row by row in table order. For each row, every occurrence of its token
// is found first and then replaced, so a value is not searched again for its own token but
// is searched by every later row. Tokens match ignoring case except where the row says
// otherwise; unknown %names% are left alone. A row's value is only asked for when its
// token occurs, which gives the same text as computing every row.
std::u16string substitutePathVariables(std::u16string text, const PathVariableValueSource& valueOf);

// The start of each occurrence of `token` in `text`, left to right, without overlaps.
std::vector<size_t> findToken(std::u16string_view text, std::u16string_view token, bool matchCase);

// The value of a row that comes from the run alone (%InstallDir%, %InstallDrive%,
// %UninstallDir%, %OldVersion% and its parts, %Portable%, %ProductName%, %CompanyName%,
// %SharedDir%, %Version%); nullopt for rows that need the machine.
std::optional<std::u16string> runValue(PathVariable variable, const PathVariableSession& session);

}  // namespace tessaron
