// The %Name% substitution over a table of sample values, the values that come from the
// run, and the text rules behind the machine's folders.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/text.h"
#include "scripting/path_variable_rules.h"
#include "scripting/path_variables.h"

namespace tessaron {
namespace {

using V = PathVariable;

// Values by variable; a variable missing from the map has an empty value. Records which
// rows were asked for, in order.
struct SampleValues {
  // A variable with no entry here yields an empty value; asked logs each lookup in call order.
  std::map<PathVariable, std::u16string> values;
  std::vector<PathVariable> asked;

  // The lambda captures this, so the SampleValues object must outlive the source it returns.
  PathVariableValueSource source() {
    return [this](PathVariable variable) {
      asked.push_back(variable);
      auto found = values.find(variable);
      return found == values.end() ? std::u16string() : found->second;
    };
  }
};

std::u16string substitute(std::u16string text, SampleValues& sample) {
  return substitutePathVariables(std::move(text), sample.source());
}

std::string utf8(const std::u16string& text) { return utf16ToUtf8(text); }

// Tokens match in any letter case, except the two old-version parts, which must be spelled
// exactly. Unknown names and stray percent signs stay as they are. Scanning runs left to right
// without overlap: in "%Bits%Bits%" the middle "%" closes the first token, and in "%%Bits%%" only
// the inner token is replaced, giving "%64%".
TEST(PathVariables, SubstitutesTokensInAnyCaseAndLeavesUnknownNames) {
  SampleValues sample;
  sample.values = {{V::InstallDir, u"C:\\Apps\\Tool"},
                   {V::WinDir, u"C:\\windows"},
                   {V::Bits, u"64"},
                   {V::OldVersionMajor, u"5"},
                   {V::OldVersionMinor, u"2"},
                   {V::OldVersion, u"5.2.1"}};
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"%InstallDir%\\bin", u"C:\\Apps\\Tool\\bin"},
      {u"%installdir%\\bin", u"C:\\Apps\\Tool\\bin"},
      {u"%INSTALLDIR%", u"C:\\Apps\\Tool"},
      {u"%windir%\\system.ini", u"C:\\windows\\system.ini"},
      {u"%OldVersionMajor%.%OldVersionMinor%", u"5.2"},
      // Only the exact spelling of the two old-version parts is replaced.
      {u"%oldversionmajor%|%OLDVERSIONMINOR%|%OLDVERSION%", u"%oldversionmajor%|%OLDVERSIONMINOR%|5.2.1"},
      {u"%Foo% %SystemRoot% 100% %% %", u"%Foo% %SystemRoot% 100% %% %"},
      {u"%Bits%%Bits%", u"6464"},
      // Occurrences do not overlap: the middle "%" belongs to the first token.
      {u"%Bits%Bits%", u"64Bits%"},
      {u"%Bits", u"%Bits"},
      {u"%%Bits%%", u"%64%"},
      {u"%Bi\u00dfts%", u"%Bi\u00dfts%"},
      {u"", u""},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(utf8(substitute(text, sample)), utf8(expected)) << utf8(text);
  }
}

// Each table row's token, once as written and once in lower case, is substituted against a sample
// that holds a value only for that row.
TEST(PathVariables, EveryTokenMatchesInLowerCaseExceptTheOldVersionParts) {
  for (const PathVariableRow& row : pathVariableTable()) {
    SampleValues sample;
    sample.values = {{row.variable, u"<value>"}};
    std::u16string lower;
    // Only A to Z are lowered, so any other character is kept as it is.
    for (char16_t c : row.token) lower += (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
    bool exactOnly = row.variable == V::OldVersionMajor || row.variable == V::OldVersionMinor;
    EXPECT_EQ(utf8(substitute(std::u16string(row.token), sample)), "<value>") << utf8(std::u16string(row.token));
    EXPECT_EQ(utf8(substitute(lower, sample)), exactOnly ? utf8(lower) : "<value>") << utf8(lower);
  }
}

// A value brought in by one row is searched only by the rows after it in the table. %ProgramsDir%
// inside the InstallDir value gets expanded, while %InstallDir% and %productname% inside the
// ProductName value stay. A value that contains its own token is not expanded again.
TEST(PathVariables, ValuesAreSearchedByLaterRowsOnly) {
  SampleValues sample;
  // The installation directory typed as %ProgramsDir%\App becomes a full path because
  // %ProgramsDir% comes later in the table; %InstallDir% inside a later value stays.
  sample.values = {{V::InstallDir, u"%ProgramsDir%\\App"},
                   {V::ProgramsDir, u"C:\\Program Files"},
                   {V::ProductName, u"%InstallDir% and %productname%"}};
  EXPECT_EQ(utf8(substitute(u"%InstallDir%", sample)), "C:\\Program Files\\App");
  EXPECT_EQ(utf8(substitute(u"%ProductName%", sample)), "%InstallDir% and %productname%");
  // A value holding its own token is not expanded again.
  sample.values = {{V::Temp, u"%Temp%\\x"}};
  EXPECT_EQ(utf8(substitute(u"%Temp%;%TEMP%", sample)), "%Temp%\\x;%Temp%\\x");
}

// Temp is asked once, although its token appears three times, and it is asked after AppDataDir
// because that is the table order. AppDataDir's value "%Temp%" is then replaced by the Temp row.
// "%OSServer" has no closing percent sign, so nothing is asked for it, and text with no tokens
// asks nothing at all.
TEST(PathVariables, AsksEachRowOnceInTableOrderAndOnlyWhenItsTokenOccurs) {
  SampleValues sample;
  sample.values = {{V::Temp, u"T"}, {V::AppDataDir, u"%Temp%"}};
  EXPECT_EQ(utf8(substitute(u"%Temp% %AppDataDir% %temp% %OSServer", sample)), "T T T %OSServer");
  EXPECT_EQ(sample.asked, (std::vector<PathVariable>{V::AppDataDir, V::Temp}));

  sample.asked.clear();
  substitute(u"C:\\plain\\text 100%", sample);
  EXPECT_TRUE(sample.asked.empty());
}

TEST(PathVariables, NamesForBatchScriptsDropThePercentSigns) {
  // The table has one row per variable, and each name is the token without its percent signs.
  EXPECT_EQ(pathVariableTable().size(), kPathVariableCount);
  EXPECT_EQ(utf8(std::u16string(pathVariableName(V::AppDataAllDir))), "AppDataAllDir");
  EXPECT_EQ(utf8(std::u16string(pathVariableName(V::SMProgramsAllDir))), "SMProgramsAllDir");
  EXPECT_EQ(utf8(std::u16string(pathVariableName(V::OSServer))), "OSServer");
}

// runValue takes these variables straight from the session. InstallDrive is the upper-cased drive
// of installDir, UninstallDir joins the sub-folder onto it, OldVersion is also split into its
// major and minor parts, and portable becomes "1" or "0". Variables that do not come from the
// session, such as ProgramsDir, give no value.
TEST(PathVariables, RunValuesComeFromTheSession) {
  PathVariableSession session;
  session.installDir = u"d:\\Apps\\Tool";
  session.uninstallSubfolder = u"uninstall";
  session.oldVersion = u"5.2.1";
  session.portable = true;
  session.productName = u"Tool";
  session.companyName = u"Maker";
  session.sharedDir = u"C:\\Program Files\\Common Files\\Maker";
  session.version = u"6.0";
  const std::pair<PathVariable, std::u16string> expected[] = {
      {V::InstallDir, u"d:\\Apps\\Tool"},
      {V::InstallDrive, u"D:"},
      {V::UninstallDir, u"d:\\Apps\\Tool\\uninstall"},
      {V::OldVersion, u"5.2.1"},
      {V::OldVersionMajor, u"5"},
      {V::OldVersionMinor, u"2"},
      {V::Portable, u"1"},
      {V::ProductName, u"Tool"},
      {V::CompanyName, u"Maker"},
      {V::SharedDir, u"C:\\Program Files\\Common Files\\Maker"},
      {V::Version, u"6.0"},
  };
  for (const auto& [variable, value] : expected) {
    ASSERT_TRUE(runValue(variable, session).has_value()) << utf8(std::u16string(pathVariableName(variable)));
    EXPECT_EQ(utf8(*runValue(variable, session)), utf8(value)) << utf8(std::u16string(pathVariableName(variable)));
  }
  EXPECT_FALSE(runValue(V::ProgramsDir, session).has_value());
  EXPECT_FALSE(runValue(V::StartMenuChosen, session).has_value());

  // A network installation folder has no drive; no uninstall sub-folder means the folder itself.
  session.installDir = u"\\\\server\\share\\Tool";
  session.uninstallSubfolder.clear();
  session.portable = false;
  EXPECT_EQ(utf8(*runValue(V::InstallDrive, session)), "");
  EXPECT_EQ(utf8(*runValue(V::UninstallDir, session)), "\\\\server\\share\\Tool");
  EXPECT_EQ(utf8(*runValue(V::Portable, session)), "0");
}

TEST(PathVariableRules, VersionParts) {
  const std::tuple<std::u16string, std::u16string, std::u16string> cases[] = {
      {u"5.2.1", u"5", u"2"}, {u"7", u"7", u""}, {u"", u"", u""},
      {u"10.04", u"10", u"04"}, {u"1..3", u"1", u""}, {u".5", u"", u"5"}, {u"2.", u"2", u""},
  };
  // The major part is everything before the first dot, and the minor part lies between the first
  // and second dots. Leading zeros stay ("04"), and an empty part stays empty, as in "1..3" or
  // ".5".
  for (const auto& [version, major, minor] : cases) {
    EXPECT_EQ(utf8(versionMajorPart(version)), utf8(major)) << utf8(version);
    EXPECT_EQ(utf8(versionMinorPart(version)), utf8(minor)) << utf8(version);
  }
}

// A drive is an ASCII letter followed by a colon and is returned in upper case. Digits, non-ASCII
// letters, network paths and text that is too short give "". folderOfFile keeps the backslash of a
// drive root.
TEST(PathVariableRules, DrivesAndTheInstallersOwnPath) {
  const std::pair<std::u16string, std::u16string> drives[] = {
      {u"c:\\x", u"C:"}, {u"Z:", u"Z:"}, {u"\\\\srv\\share", u""}, {u"1:\\x", u""},
      {u"", u""}, {u"c", u""}, {u"\u00e9:\\x", u""},
  };
  for (const auto& [path, drive] : drives) EXPECT_EQ(utf8(driveLetterOf(path)), utf8(drive)) << utf8(path);

  const std::tuple<std::u16string, std::u16string, std::u16string> files[] = {
      {u"C:\\Downloads\\Setup.exe", u"C:\\Downloads", u"Setup.exe"},
      {u"C:\\Setup.exe", u"C:\\", u"Setup.exe"},
      {u"\\\\srv\\share\\Setup.exe", u"\\\\srv\\share", u"Setup.exe"},
      {u"Setup.exe", u"", u"Setup.exe"},
  };
  for (const auto& [path, folder, name] : files) {
    EXPECT_EQ(utf8(folderOfFile(path)), utf8(folder)) << utf8(path);
    EXPECT_EQ(utf8(fileNameOfPath(path)), utf8(name)) << utf8(path);
  }
}

TEST(PathVariableRules, RegistryValuesOfFolders) {
  // Boot drive from the setup key's BootDir.
  const std::pair<std::u16string, std::u16string> boots[] = {
      {u"d:\\", u"D:"}, {u"E:", u"E:"}, {u"", u"C:"}, {u"\\", u"C:"}, {u"5:\\", u"C:"}, {u"x", u"C:"},
  };
  // Anything that does not start with a letter and a colon falls back to "C:".
  for (const auto& [bootDir, drive] : boots) {
    EXPECT_EQ(utf8(bootDriveFromBootDir(bootDir)), utf8(drive)) << utf8(bootDir);
  }
  // A drive root keeps its backslash; a longer folder loses one.
  const std::pair<std::u16string, std::u16string> trims[] = {
      {u"D:\\", u"D:\\"}, {u"D:\\Data\\", u"D:\\Data"}, {u"D:\\Data\\\\", u"D:\\Data\\"},
      {u"D:\\Data", u"D:\\Data"}, {u"ab\\", u"ab\\"}, {u"abc\\", u"abc"}, {u"", u""},
  };
  // "ab\" is kept while "abc\" is trimmed, so the root check looks only at the length, three
  // characters, and not at the shape. Only one trailing backslash is removed.
  for (const auto& [value, trimmed] : trims) {
    EXPECT_EQ(utf8(trimRegistryFolder(value)), utf8(trimmed)) << utf8(value);
  }
  EXPECT_TRUE(isMachineShellFolder(u"Common Startup"));
  EXPECT_TRUE(isMachineShellFolder(u"Common AppData"));
  EXPECT_FALSE(isMachineShellFolder(u"AppData"));
  // The name must match exactly, including case, so "common Startup" is rejected.
  EXPECT_FALSE(isMachineShellFolder(u"common Startup"));
}

// Each step drops one trailing component. Asking for more steps than there are folders above the
// name gives "".
TEST(PathVariableRules, StartMenuFoldersFromCommonStartup) {
  const std::u16string startup = u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp";
  EXPECT_EQ(utf8(withoutLastComponents(startup, 1)), "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs");
  EXPECT_EQ(utf8(withoutLastComponents(startup, 2)), "C:\\ProgramData\\Microsoft\\Windows\\Start Menu");
  EXPECT_EQ(utf8(withoutLastComponents(u"C:\\StartUp", 2)), "");
  EXPECT_EQ(utf8(withoutLastComponents(u"StartUp", 1)), "");
}

// Only the first " (x86)" is removed, and only in lower case: "(X86)" is left alone.
TEST(PathVariableRules, SixtyFourBitTwinsDropTheFirstX86) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"C:\\Program Files (x86)", u"C:\\Program Files"},
      {u"C:\\Program Files (x86)\\Common Files", u"C:\\Program Files\\Common Files"},
      {u"C:\\A (x86)\\B (x86)", u"C:\\A\\B (x86)"},
      {u"C:\\Program Files (X86)", u"C:\\Program Files (X86)"},
      {u"C:\\Program Files", u"C:\\Program Files"},
  };
  for (const auto& [path, twin] : cases) EXPECT_EQ(utf8(withoutX86Suffix(path)), utf8(twin)) << utf8(path);
}

// Only the first ";"-separated entry is used. Each %SystemRoot% in it, in any case, becomes the
// system root, as in "%SystemRoot%\x\%SystemRoot%" with "W" giving "W\x\W". An empty root leaves
// the token in place, a token without its closing "%" is not matched, and an empty first entry
// gives "".
TEST(PathVariableRules, DeviceFolderFromDevicePath) {
  const std::tuple<std::u16string, std::u16string, std::u16string> cases[] = {
      {u"%SystemRoot%\\inf", u"C:\\windows", u"C:\\windows\\inf"},
      {u"%systemroot%\\inf;D:\\drivers", u"C:\\windows", u"C:\\windows\\inf"},
      {u"%SYSTEMROOT%\\a;%SystemRoot%\\b", u"C:\\win", u"C:\\win\\a"},
      {u"%SystemRoot%\\x\\%SystemRoot%", u"W", u"W\\x\\W"},
      {u"%SystemRoot%\\inf", u"", u"%SystemRoot%\\inf"},
      {u"%SystemRoot\\inf", u"C:\\windows", u"%SystemRoot\\inf"},
      {u";D:\\drivers", u"C:\\windows", u""},
      {u"", u"C:\\windows", u""},
  };
  for (const auto& [devicePath, systemRoot, folder] : cases) {
    EXPECT_EQ(utf8(deviceFolderFromDevicePath(devicePath, systemRoot)), utf8(folder)) << utf8(devicePath);
  }
}

// An empty web root falls back to "c:\Inetpub". Otherwise the trailing backslash is dropped and
// the parent folder is taken, so a single relative name gives "". withoutTrailingBackslash removes
// one backslash only, even from a drive root.
TEST(PathVariableRules, InetpubIsTheParentOfTheWebRoot) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"", u"c:\\Inetpub"},
      {u"c:\\Inetpub\\wwwroot", u"c:\\Inetpub"},
      {u"D:\\Web\\Sites\\root\\", u"D:\\Web\\Sites"},
      {u"D:\\root", u"D:"},
      {u"wwwroot", u""},
  };
  for (const auto& [webRoot, parent] : cases) {
    EXPECT_EQ(utf8(inetpubFromWebRoot(webRoot)), utf8(parent)) << utf8(webRoot);
  }
  EXPECT_EQ(utf8(withoutTrailingBackslash(u"C:\\")), "C:");
  EXPECT_EQ(utf8(withoutTrailingBackslash(u"C:\\temp\\\\")), "C:\\temp\\");
}

}  // namespace
}  // namespace tessaron
