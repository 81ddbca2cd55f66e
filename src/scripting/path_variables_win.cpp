/*
 * Resolves the path variables of a script on the running machine. valueOf asks the session's
 * runValue first and falls back to machineValue only when that gives nothing. machineValue maps
 * each remaining row to a special-folder function, a part of the installer's own module path, or a
 * field of the operating-system record. expand runs the table substitution with valueOf as its
 * lookup, then the process environment expansion; allValues lists every table row with its current
 * value. No value is cached here, so each lookup reflects the session and the system at that
 * moment.
 */
#include "scripting/path_variables_win.h"

#include "core/path_text.h"
#include "platform/os_info_win.h"
#include "platform/os_queries_win.h"
#include "platform/win_text_win.h"
#include "scripting/path_variable_rules.h"
#include "scripting/special_folders_win.h"

namespace tessaron {
namespace {

// Decimal digits of an unsigned number as UTF-16; for example 6 gives the text 6.
std::u16string decimal(uint32_t number) { return asciiToUtf16(std::to_string(number)); }

// The system description comes back as ANSI text and is widened here; the flags choose its form,
// kDescribeShort for OSName and 0 for the full OSDescription.
std::u16string osDescription(unsigned flags) { return ansiToUtf16(OperatingSystemInfo::describe(flags)); }

}  // namespace

void PathVariables::expand(std::u16string& text) const {
  // Table variables are replaced first, so any environment reference inside an inserted value is
  // expanded by the second step as well.
  text = substitutePathVariables(std::move(text), [this](PathVariable variable) { return valueOf(variable); });
  // An empty optional means the environment expansion failed; the text then keeps the result of
  // the table substitution.
  if (auto expanded = expandEnvironmentText(text, kEnvironmentBufferChars)) text = std::move(*expanded);
}

std::u16string PathVariables::valueOf(PathVariable variable) const {
  // Rows answered by the session win; the machine is asked only when runValue gives nothing.
  if (auto value = runValue(variable, session_)) return std::move(*value);
  return machineValue(variable);
}

std::vector<std::pair<std::u16string, std::u16string>> PathVariables::allValues() const {
  std::vector<std::pair<std::u16string, std::u16string>> values;
  values.reserve(kPathVariableCount);
  // Table order is kept, and each value is looked up live through valueOf.
  for (const PathVariableRow& row : pathVariableTable()) {
    values.emplace_back(std::u16string(pathVariableName(row.variable)), valueOf(row.variable));
  }
  return values;
}

std::u16string PathVariables::machineValue(PathVariable variable) const {
  using V = PathVariable;
  // Read once per call; only the Bits, OSMajor, OSMinor and OSServer rows use it.
  const OsVersionRecord& os = OperatingSystemInfo::get();
  switch (variable) {
    case V::AppDataAllDir: return appDataAllDir();
    case V::AppDataDir: return appDataDir();
    case V::Bits: return os.is64Bit ? u"64" : u"32";
    case V::BootDrive: return bootDrive();
    // The product's bitness, not the machine's, picks the folder; on 32-bit Windows commonDir64
    // itself answers with the 32-bit folder.
    case V::CommonDir: return session_.product64Bit ? commonDir64() : commonDir32();
    case V::CommonDir32: return commonDir32();
    case V::CommonDir64: return commonDir64();
    case V::DesktopAllDir: return desktopAllDir();
    case V::DesktopDir: return desktopDir();
    case V::DesktopShortcuts:
      // Example: with allUsers set and desktopSubfolder Tools, the result is the all-users desktop
      // joined with Tools.
      return joinPath(session_.allUsers ? desktopAllDir() : desktopDir(), session_.desktopSubfolder);
    case V::DeviceDir: return deviceDir();
    case V::DocumentAllDir: return documentAllDir();
    case V::DocumentDir: return documentDir();
    case V::FavoritesAllDir: return favoritesAllDir();
    case V::FavoritesDir: return favoritesDir();
    case V::FontDir: return fontDir();
    case V::Inetpub: return inetpubDir();
    // The four installer rows each derive from ownModulePath, which is asked afresh every time.
    case V::InstallerDir: return folderOfFile(ownModulePath());
    case V::InstallerDrive: return driveLetterOf(ownModulePath());
    case V::InstallerFilename: return fileNameOfPath(ownModulePath());
    case V::InstallerFilepath: return ownModulePath();
    case V::MediaDir: return mediaDir();
    case V::ProgramsDir: return session_.product64Bit ? programsDir64() : programsDir32();
    case V::ProgramsDir32: return programsDir32();
    case V::ProgramsDir64: return programsDir64();
    case V::SMProgramsAllDir: return smProgramsAllDir();
    case V::SMProgramsDir: return smProgramsDir();
    case V::StartMenuAllDir: return startMenuAllDir();
    case V::StartMenuChosen:
      return joinPath(session_.allUsers ? smProgramsAllDir() : smProgramsDir(), session_.startMenuFolder);
    case V::StartMenuDir: return startMenuDir();
    case V::StartupAllDir: return startupAllDir();
    case V::StartupDir: return startupDir();
    case V::SystemDir: return systemDir();
    case V::Temp: return tempDir();
    case V::WinDir: return windowsDir();
    case V::OS: return asciiToUtf16(std::to_string(OperatingSystemInfo::osCode()));
    case V::OSMajor: return decimal(os.majorVersion);
    case V::OSMinor: return decimal(os.minorVersion);
    case V::OSName: return osDescription(kDescribeShort);
    case V::OSDescription: return osDescription(0);
    case V::OSServer: return flagText(isServer(os));
    default:
      // The run's own rows are answered by runValue before this is asked.
      return {};
  }
}

}  // namespace tessaron
