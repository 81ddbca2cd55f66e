// The path variables on a real (Wine) machine: every row gives a sensible value, the
// 32/64-bit folder twins differ as a 32-bit installer on 64-bit Windows needs, and
// expansion ends with the environment step and its length cap.
#include <gtest/gtest.h>

#include <windows.h>

#include <iostream>
#include <map>

#include "core/text.h"
#include "engine_process.h"
#include "platform/file_system_win.h"
#include "platform/os_info_win.h"
#include "platform/os_queries_win.h"
#include "platform/win_text_win.h"
#include "scripting/path_variable_rules.h"
#include "scripting/path_variables_win.h"
#include "scripting/special_folders_win.h"

namespace tessaron {
namespace {

using V = PathVariable;

// The installation folder sits under the 32-bit Program Files, and oldVersion "5.2.1" is what the
// major/minor checks below are built from.
PathVariableSession sampleSession() {
  PathVariableSession session;
  session.installDir = u"C:\\Program Files (x86)\\Maker\\Tool";
  session.uninstallSubfolder = u"uninstall";
  session.sharedDir = u"C:\\Program Files (x86)\\Common Files\\Maker";
  session.desktopSubfolder = u"Maker Tools";
  session.startMenuFolder = u"Maker\\Tool";
  session.productName = u"Tool";
  session.companyName = u"Maker";
  session.version = u"6.1.0";
  session.oldVersion = u"5.2.1";
  return session;
}

std::string utf8(const std::u16string& text) { return utf16ToUtf8(text); }

// An empty tail always matches; a tail longer than the text never does.
bool endsWith(const std::u16string& text, std::u16string_view tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Takes the text by value because expand rewrites its argument in place.
std::u16string expanded(const PathVariables& variables, std::u16string text) {
  variables.expand(text);
  return text;
}

// Expands each row's token on its own and keeps the result by variable for the checks below; no
// value may be empty or still hold a '%'.
TEST(PathVariablesOnWine, EveryRowHasASensibleValue) {
  PathVariableSession session = sampleSession();
  PathVariables variables(session);
  std::map<PathVariable, std::u16string> values;
  std::cout << "Path variables in this prefix:\n";
  for (const PathVariableRow& row : pathVariableTable()) {
    std::u16string value = expanded(variables, std::u16string(row.token));
    values[row.variable] = value;
    std::cout << "  " << utf8(std::u16string(row.token)) << " = " << utf8(value) << "\n";
    EXPECT_FALSE(value.empty()) << utf8(std::u16string(row.token));
    EXPECT_EQ(value.find(u'%'), std::u16string::npos) << utf8(std::u16string(row.token));
  }

  // Folders that every Windows has, and the Wine prefix creates.
  for (PathVariable folder :
       {V::AppDataAllDir, V::AppDataDir, V::CommonDir32, V::CommonDir64, V::DesktopAllDir, V::DesktopDir,
        V::DocumentAllDir, V::DocumentDir, V::FavoritesDir, V::FontDir, V::ProgramsDir32, V::ProgramsDir64,
        V::SMProgramsAllDir, V::SMProgramsDir, V::StartMenuAllDir, V::StartMenuDir, V::StartupAllDir,
        V::StartupDir, V::SystemDir, V::Temp, V::WinDir, V::InstallerDir, V::DeviceDir}) {
    const std::u16string& path = values[folder];
    EXPECT_TRUE(folderExists(path)) << utf8(std::u16string(pathVariableName(folder))) << " = " << utf8(path);
    // driveLetterOf must yield two characters such as "C:" for every folder.
    EXPECT_EQ(driveLetterOf(path).size(), 2u) << utf8(path);
    // No trailing backslash, so "%X%\\sub" produces a single separator.
    EXPECT_FALSE(endsWith(path, u"\\")) << utf8(path);
  }

  // "64" although this program is 32-bit: the test prefix itself is 64-bit.
  EXPECT_EQ(values[V::Bits], u"64");
  EXPECT_EQ(values[V::BootDrive].size(), 2u);
  EXPECT_EQ(values[V::BootDrive][1], u':');
  EXPECT_EQ(values[V::InstallDrive], u"C:");
  EXPECT_EQ(values[V::InstallerFilepath], ownModulePath());
  // Directory plus file name rebuilds the module path exactly, so InstallerDir carries no trailing
  // backslash.
  EXPECT_EQ(values[V::InstallerDir] + u"\\" + values[V::InstallerFilename], ownModulePath());
  EXPECT_EQ(values[V::InstallerDrive], driveLetterOf(ownModulePath()));
  // installDir and the "uninstall" subfolder joined by one backslash.
  EXPECT_EQ(values[V::UninstallDir], session.installDir + u"\\uninstall");
  // From oldVersion "5.2.1": major "5", minor "2".
  EXPECT_EQ(values[V::OldVersionMajor], u"5");
  EXPECT_EQ(values[V::OldVersionMinor], u"2");
  EXPECT_EQ(values[V::Portable], u"0");
  EXPECT_EQ(values[V::Inetpub], u"c:\\Inetpub");  // no web server in the prefix
  // Compared ignoring letter case, since Windows folder names are case-insensitive.
  EXPECT_TRUE(equalsIgnoreCase(values[V::SystemDir], values[V::WinDir] + u"\\system32"));
  EXPECT_TRUE(equalsIgnoreCase(values[V::DeviceDir], values[V::WinDir] + u"\\inf"));
  EXPECT_TRUE(equalsIgnoreCase(values[V::MediaDir], values[V::WinDir] + u"\\Media"));  // not created by Wine
  // The OS code appears as its decimal text, the same number osCode returns.
  EXPECT_EQ(values[V::OS], asciiToUtf16(std::to_string(OperatingSystemInfo::osCode())));
  EXPECT_EQ(values[V::OSMajor], u"6");
  EXPECT_EQ(values[V::OSMinor], u"1");
  EXPECT_EQ(values[V::OSName], u"7");
  EXPECT_EQ(values[V::OSDescription].rfind(u"WINE ", 0), 0u);
  EXPECT_EQ(values[V::OSServer], u"0");
}

TEST(PathVariablesOnWine, ThirtyTwoAndSixtyFourBitFolderTwins) {
  PathVariableSession session = sampleSession();
  PathVariables variables(session);
  // valueOf reads one variable directly, without going through token expansion.
  const std::u16string programs32 = variables.valueOf(V::ProgramsDir32);
  const std::u16string programs64 = variables.valueOf(V::ProgramsDir64);
  const std::u16string common32 = variables.valueOf(V::CommonDir32);
  const std::u16string common64 = variables.valueOf(V::CommonDir64);
  EXPECT_TRUE(endsWith(programs32, u" (x86)")) << utf8(programs32);
  EXPECT_EQ(programs64.find(u"(x86)"), std::u16string::npos) << utf8(programs64);
  // For example, "C:\\Program Files (x86)" less its " (x86)" suffix gives "C:\\Program Files".
  EXPECT_EQ(programs64, withoutX86Suffix(programs32));
  // find rather than endsWith, because " (x86)" sits in the middle of the common folder's path.
  EXPECT_NE(common32.find(u" (x86)"), std::u16string::npos) << utf8(common32);
  EXPECT_EQ(common64, withoutX86Suffix(common32));

  // The shell has no 64-bit Program Files for a 32-bit program under Wine, so the
  // environment decides, and without it the 32-bit folder less " (x86)".
  const std::u16string programW6432 = environmentVariable(L"ProgramW6432");
  ASSERT_TRUE(SetEnvironmentVariableW(L"ProgramW6432", L"D:\\Sixty Four"));
  EXPECT_EQ(variables.valueOf(V::ProgramsDir64), u"D:\\Sixty Four");
  // A null value deletes the variable, leaving only the fallback.
  ASSERT_TRUE(SetEnvironmentVariableW(L"ProgramW6432", nullptr));
  EXPECT_EQ(variables.valueOf(V::ProgramsDir64), withoutX86Suffix(programs32));
  SetEnvironmentVariableW(L"ProgramW6432", programW6432.empty() ? nullptr : wide(programW6432));

  // The same PathVariables object sees the later change to product64Bit, so it reads the session
  // at query time.
  EXPECT_EQ(variables.valueOf(V::ProgramsDir), programs32);
  EXPECT_EQ(variables.valueOf(V::CommonDir), common32);
  session.product64Bit = true;
  EXPECT_EQ(variables.valueOf(V::ProgramsDir), programs64);
  EXPECT_EQ(variables.valueOf(V::CommonDir), common64);
}

TEST(PathVariablesOnWine, RunFoldersFollowTheSessionAsItChanges) {
  PathVariableSession session = sampleSession();
  PathVariables variables(session);
  // The per-user desktop plus the session's desktop subfolder.
  EXPECT_EQ(expanded(variables, u"%DesktopShortcuts%"), desktopDir() + u"\\Maker Tools");
  EXPECT_EQ(expanded(variables, u"%StartMenuChosen%"), smProgramsDir() + u"\\Maker\\Tool");
  // allUsers switches to the all-users folders, and an empty desktop subfolder leaves the bare
  // desktop folder.
  session.allUsers = true;
  session.desktopSubfolder.clear();
  session.startMenuFolder = u"Other";
  EXPECT_EQ(expanded(variables, u"%DesktopShortcuts%"), desktopAllDir());
  EXPECT_EQ(expanded(variables, u"%StartMenuChosen%"), smProgramsAllDir() + u"\\Other");

  // A directory typed with a later row's token becomes a full path.
  session.installDir = u"%ProgramsDir%\\App";
  // The stored %ProgramsDir% is expanded in turn; with product64Bit false it is the 32-bit folder.
  EXPECT_EQ(expanded(variables, u"%InstallDir%\\bin"), programsDir32() + u"\\App\\bin");
}

TEST(PathVariablesOnWine, EnvironmentStepRunsLastAndKeepsUnknownNames) {
  PathVariableSession session = sampleSession();
  PathVariables variables(session);
  ASSERT_TRUE(SetEnvironmentVariableW(L"TESSARON_PV_NAME", L"%WinDir%"));
  const std::u16string systemRoot = environmentVariable(L"SystemRoot");
  ASSERT_FALSE(systemRoot.empty());
  // SystemRoot is not a table token, so only the environment step can supply it.
  EXPECT_EQ(expanded(variables, u"%SystemRoot%\\x"), systemRoot + u"\\x");
  // %windir% is filled by the environment step from the system's windir variable, while
  // %oldversionmajor% stays: table tokens match only in their own letter case, and no environment
  // variable has that name.
  EXPECT_EQ(expanded(variables, u"%windir%|%Foo%|%oldversionmajor%"),
            windowsDir() + u"|%Foo%|%oldversionmajor%");
  // The environment step comes after the table, so a table token it brings in stays.
  EXPECT_EQ(expanded(variables, u"%TESSARON_PV_NAME%"), u"%WinDir%");
  SetEnvironmentVariableW(L"TESSARON_PV_NAME", nullptr);

  std::u16string plain = u"C:\\no variables here";
  // Text without '%' comes back unchanged.
  EXPECT_EQ(expanded(variables, plain), plain);
}

TEST(PathVariablesOnWine, ExpandedTextIsCutTo31999Characters) {
  PathVariableSession session = sampleSession();
  PathVariables variables(session);
  // A text of exactly the limit is kept whole.
  EXPECT_EQ(expanded(variables, std::u16string(31999, u'a')).size(), 31999u);
  // 32500 characters are cut back to kExpandedTextLimit.
  EXPECT_EQ(expanded(variables, std::u16string(32500, u'a')), std::u16string(kExpandedTextLimit, u'a'));

  // A short text whose environment variables grow it past the limit.
  std::wstring big(20000, L'b');
  ASSERT_TRUE(SetEnvironmentVariableW(L"TESSARON_PV_BIG", big.c_str()));
  // Two 20000-character values make 40000 characters, cut to the limit.
  EXPECT_EQ(expanded(variables, u"%TESSARON_PV_BIG%%TESSARON_PV_BIG%"), std::u16string(kExpandedTextLimit, u'b'));
  SetEnvironmentVariableW(L"TESSARON_PV_BIG", nullptr);

  // The table's own growth is cut by the same step.
  session.productName = std::u16string(20000, u'p');
  // Two 20000-character product names also make 40000, cut the same way.
  EXPECT_EQ(expanded(variables, u"%ProductName%%ProductName%").size(), kExpandedTextLimit);
}

// allValues gives name/value pairs in table order, one per row, ending with OSServer.
TEST(PathVariablesOnWine, BatchEnvironmentListsEveryRowByName) {
  PathVariableSession session = sampleSession();
  PathVariables variables(session);
  auto values = variables.allValues();
  ASSERT_EQ(values.size(), kPathVariableCount);
  EXPECT_EQ(values.front().first, u"AppDataAllDir");
  // Index 17 is InstallDir's place in the table order; its value is the session's folder
  // unexpanded.
  EXPECT_EQ(values[17].first, u"InstallDir");
  EXPECT_EQ(values[17].second, session.installDir);
  EXPECT_EQ(values.back().first, u"OSServer");
  EXPECT_EQ(values.back().second, u"0");
}

// Runs in a child started by the test below, whose temporary folder does not exist.
TEST(PathVariablesProbe, DISABLED_ReportsTheTemporaryFolder) {
  std::cerr << "temp=" << utf8(tempDir()) << "\n";
}

// Starts a child with TMP and TEMP pointing at a missing folder and expects it to report the
// Windows temp folder instead.
TEST(PathVariablesOnWine, MissingTemporaryFolderFallsBackToTheWindowsTempFolder) {
  const std::u16string windowsTemp = windowsDir() + u"\\temp";
  ASSERT_TRUE(folderExists(windowsTemp));
  const std::u16string tmp = environmentVariable(L"TMP");
  const std::u16string temp = environmentVariable(L"TEMP");
  SetEnvironmentVariableW(L"TMP", L"C:\\tessaron-no-such-folder");
  SetEnvironmentVariableW(L"TEMP", L"C:\\tessaron-no-such-folder");
  // The child inherits the environment set above, so both variables are restored right after it
  // has run.
  testing::EngineRun run = testing::runEngine(
      ownModulePath(), u"--gtest_also_run_disabled_tests --gtest_filter=PathVariablesProbe.*");
  SetEnvironmentVariableW(L"TMP", tmp.empty() ? nullptr : wide(tmp));
  SetEnvironmentVariableW(L"TEMP", temp.empty() ? nullptr : wide(temp));
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.exitCode, 0u) << run.standardError;
  const std::string prefix = "temp=";
  // The report must begin with "temp=".
  ASSERT_EQ(run.standardError.rfind(prefix, 0), 0u) << run.standardError;
  std::string reported = run.standardError.substr(prefix.size());
  while (!reported.empty() && (reported.back() == '\n' || reported.back() == '\r')) reported.pop_back();
  EXPECT_TRUE(equalsIgnoreCase(utf8ToUtf16(reported), windowsTemp)) << reported;
}

}  // namespace
}  // namespace tessaron
