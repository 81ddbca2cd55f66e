/*
 * Holds the table of %Name% tokens, checks at compile time that every row sits at the index of its
 * PathVariable, and rewrites text by replacing tokens row by row. substitutePathVariables asks the
 * value source only for rows whose token is present. It builds each row's result in a new string
 * from the positions findToken returns, then moves that result back, so the next row searches the
 * text with earlier values already in place. runValue answers the rows that need only the session
 * and gives nullopt for the rest.
 */
#include "scripting/path_variables.h"

#include "core/path_text.h"
#include "core/text.h"
#include "scripting/path_variable_rules.h"

namespace tessaron {
namespace {

using V = PathVariable;

// Row order decides the result, since a value put in by one row is searched by every later row;
// only OldVersionMajor and OldVersionMinor require the exact spelling.
constexpr std::array<PathVariableRow, kPathVariableCount> kTable = {{
    {V::AppDataAllDir, u"%AppDataAllDir%", false},
    {V::AppDataDir, u"%AppDataDir%", false},
    {V::Bits, u"%Bits%", false},
    {V::BootDrive, u"%BootDrive%", false},
    {V::CommonDir, u"%CommonDir%", false},
    {V::CommonDir32, u"%CommonDir32%", false},
    {V::CommonDir64, u"%CommonDir64%", false},
    {V::DesktopAllDir, u"%DesktopAllDir%", false},
    {V::DesktopDir, u"%DesktopDir%", false},
    {V::DesktopShortcuts, u"%DesktopShortcuts%", false},
    {V::DeviceDir, u"%DeviceDir%", false},
    {V::DocumentAllDir, u"%DocumentAllDir%", false},
    {V::DocumentDir, u"%DocumentDir%", false},
    {V::FavoritesAllDir, u"%FavoritesAllDir%", false},
    {V::FavoritesDir, u"%FavoritesDir%", false},
    {V::FontDir, u"%FontDir%", false},
    {V::Inetpub, u"%Inetpub%", false},
    {V::InstallDir, u"%InstallDir%", false},
    {V::InstallDrive, u"%InstallDrive%", false},
    {V::InstallerDir, u"%InstallerDir%", false},
    {V::InstallerDrive, u"%InstallerDrive%", false},
    {V::InstallerFilename, u"%InstallerFilename%", false},
    {V::InstallerFilepath, u"%InstallerFilepath%", false},
    {V::MediaDir, u"%MediaDir%", false},
    {V::OldVersion, u"%OldVersion%", false},
    {V::OldVersionMajor, u"%OldVersionMajor%", true},
    {V::OldVersionMinor, u"%OldVersionMinor%", true},
    {V::Portable, u"%Portable%", false},
    {V::ProductName, u"%ProductName%", false},
    {V::CompanyName, u"%CompanyName%", false},
    {V::ProgramsDir, u"%ProgramsDir%", false},
    {V::ProgramsDir32, u"%ProgramsDir32%", false},
    {V::ProgramsDir64, u"%ProgramsDir64%", false},
    {V::SharedDir, u"%SharedDir%", false},
    {V::SMProgramsAllDir, u"%SMProgramsAllDir%", false},
    {V::SMProgramsDir, u"%SMProgramsDir%", false},
    {V::StartMenuAllDir, u"%StartMenuAllDir%", false},
    {V::StartMenuChosen, u"%StartMenuChosen%", false},
    {V::StartMenuDir, u"%StartMenuDir%", false},
    {V::StartupAllDir, u"%StartupAllDir%", false},
    {V::StartupDir, u"%StartupDir%", false},
    {V::SystemDir, u"%SystemDir%", false},
    {V::Temp, u"%Temp%", false},
    {V::UninstallDir, u"%UninstallDir%", false},
    {V::Version, u"%Version%", false},
    {V::WinDir, u"%WinDir%", false},
    {V::OS, u"%OS%", false},
    {V::OSMajor, u"%OSMajor%", false},
    {V::OSMinor, u"%OSMinor%", false},
    {V::OSName, u"%OSName%", false},
    {V::OSDescription, u"%OSDescription%", false},
    {V::OSServer, u"%OSServer%", false},
}};

// pathVariableName and the table lookups index by enum value, so a row out of order fails the
// build through the assertion below.
constexpr bool tableFollowsTheEnumeration() {
  for (size_t i = 0; i < kTable.size(); ++i) {
    if (static_cast<size_t>(kTable[i].variable) != i) return false;
  }
  return true;
}
static_assert(tableFollowsTheEnumeration(), "rows are indexed by their PathVariable");

bool tokenAt(std::u16string_view text, size_t position, std::u16string_view token, bool matchCase) {
  // substr stops at the end of the text, so a candidate shorter than the token compares unequal.
  std::u16string_view candidate = text.substr(position, token.size());
  return matchCase ? candidate == token : equalsIgnoreCase(candidate, token);
}

}  // namespace

const std::array<PathVariableRow, kPathVariableCount>& pathVariableTable() { return kTable; }

std::u16string_view pathVariableName(PathVariable variable) {
  std::u16string_view token = kTable[static_cast<size_t>(variable)].token;
  // Drops the first and last characters, the percent signs: "%InstallDir%" gives "InstallDir".
  return token.substr(1, token.size() - 2);
}

std::vector<size_t> findToken(std::u16string_view text, std::u16string_view token, bool matchCase) {
  std::vector<size_t> positions;
  // The empty-token guard keeps token.front() from reading an empty view.
  if (token.empty() || text.size() < token.size()) return positions;
  // Every token begins with "%", so only those positions need a comparison.
  size_t position = text.find(token.front());
  // The loop stops once the text left is shorter than the token.
  while (position != std::u16string_view::npos && position + token.size() <= text.size()) {
    if (tokenAt(text, position, token, matchCase)) {
      positions.push_back(position);
      // After a match the search resumes past the whole token, so matches never overlap; after a
      // miss it moves on by one. "%%Bits%" with "%Bits%" gives {1}.
      position = text.find(token.front(), position + token.size());
    } else {
      position = text.find(token.front(), position + 1);
    }
  }
  return positions;
}

std::u16string substitutePathVariables(std::u16string text, const PathVariableValueSource& valueOf) {
  for (const PathVariableRow& row : kTable) {
    std::vector<size_t> positions = findToken(text, row.token, row.matchCase);
    if (positions.empty()) continue;
    // The value source is called at most once per row, and only for a row whose token occurs.
    std::u16string value = valueOf(row.variable);
    std::u16string rewritten;
    rewritten.reserve(text.size() + positions.size() * value.size());
    size_t copied = 0;
    for (size_t position : positions) {
      // `copied` marks the first character of text not yet copied; "%Bits%\x" with value "64"
      // becomes "64\x".
      rewritten.append(text, copied, position - copied);
      rewritten += value;
      copied = position + row.token.size();
    }
    // Appends whatever follows the last token.
    rewritten.append(text, copied, std::u16string::npos);
    text = std::move(rewritten);
  }
  return text;
}

std::optional<std::u16string> runValue(PathVariable variable, const PathVariableSession& session) {
  switch (variable) {
    case V::InstallDir: return session.installDir;
    // An installation directory without a drive letter, such as a network path, gives an empty
    // %InstallDrive%.
    case V::InstallDrive: return driveLetterOf(session.installDir);
    case V::OldVersion: return session.oldVersion;
    case V::OldVersionMajor: return versionMajorPart(session.oldVersion);
    case V::OldVersionMinor: return versionMinorPart(session.oldVersion);
    case V::Portable: return flagText(session.portable);
    case V::ProductName: return session.productName;
    case V::CompanyName: return session.companyName;
    case V::SharedDir: return session.sharedDir;
    // %UninstallDir% is the installation directory joined with the uninstall subfolder.
    case V::UninstallDir: return joinPath(session.installDir, session.uninstallSubfolder);
    case V::Version: return session.version;
    default: return std::nullopt;
  }
}

}  // namespace tessaron
