/*
 * Checks helpers for deferred file work. They split and join the pending-rename multi-string and
 * drop pending operations that touch just-installed files. They also add an entry under a rename
 * section and build a batch script that deletes the uninstaller and then its folders. Last, they
 * test deletion conditions on versions and sizes.
 */
#include <gtest/gtest.h>

#include "core/text.h"
#include "uninstall/deferred_texts.h"
#include "uninstall/pending_renames.h"

namespace tessaron {
namespace {

using namespace std::string_literals;

TEST(PendingRenames, MultiStringKeepsEmptyEntries) {
  // Entries are NUL-separated and the list ends in a double NUL. An empty entry between two NULs
  // is kept, since a deletion pairs a path with an empty target.
  const std::string value = "\\??\\C:\\a.tmp\0\0\\??\\C:\\b.tmp\0!\\??\\C:\\B.dll\0\0"s;
  std::vector<std::string> entries = splitMultiString(value);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[1], "");
  EXPECT_EQ(entries[3], "!\\??\\C:\\B.dll");
  EXPECT_EQ(joinMultiString(entries), value);
  EXPECT_TRUE(splitMultiString(""s).empty());
  EXPECT_TRUE(splitMultiString("\0"s).empty());
}

TEST(PendingRenames, DropsOperationsOnJustInstalledFilesOnly) {
  std::vector<std::string> entries = {
      "\\??\\C:\\App\\QXT1.tmp", "!\\??\\C:\\App\\Main.EXE",  // move onto an installed file
      "\\??\\C:\\App\\old.dll", "",                            // deletion of an installed file
      "\\??\\C:\\Other\\x.dll", "",                            // unrelated deletion: stays
      "\\??\\C:\\Other\\y.tmp", "!\\??\\C:\\Other\\y.dll",     // unrelated move: stays
      "", "",                                                  // empty deletion: dropped
      "\\??\\C:\\App\\dangling"};                              // odd list: paired with ""
  std::set<std::string> installed = {"c:\\app\\main.exe", "c:\\app\\old.dll"};
  PendingCleanup cleanup = forgetPendingOperations(entries, installed);
  EXPECT_TRUE(cleanup.changed);
  EXPECT_EQ(cleanup.entries, (std::vector<std::string>{"\\??\\C:\\Other\\x.dll", "", "\\??\\C:\\Other\\y.tmp",
                                                       "!\\??\\C:\\Other\\y.dll", "\\??\\C:\\App\\dangling", ""}));
  // recycledSources lists the lower-cased source of each dropped move; a dropped deletion adds
  // nothing there.
  EXPECT_EQ(cleanup.recycledSources, std::vector<std::string>{"c:\\app\\qxt1.tmp"});
  EXPECT_EQ(cleanup.logLines,
            (std::vector<std::string>{"File \"c:\\app\\main.exe\" was removed from the list of pending moves.\r\n",
                                      "File \"c:\\app\\old.dll\" was removed from the list of pending deletions.\r\n"}));

  PendingCleanup untouched = forgetPendingOperations({"\\??\\C:\\x", ""}, installed);
  EXPECT_FALSE(untouched.changed);
}

TEST(WininitEntries, GoRightAfterTheRenameHeader) {
  // With no existing text, the header and entry are written with no trailing CR LF. With an
  // existing header, the new entry goes right after it, ahead of older entries, and a missing
  // header is appended after other sections.
  EXPECT_EQ(*withWininitEntry("", "NUL", "C:\\A.TMP"), "[rename]\r\nNUL=C:\\A.TMP");
  EXPECT_EQ(*withWininitEntry("[rename]\r\nNUL=C:\\B\r\n", "C:\\D.DLL", "C:\\T.TMP"),
            "[rename]\r\nC:\\D.DLL=C:\\T.TMP\r\nNUL=C:\\B\r\n");
  EXPECT_EQ(*withWininitEntry("[other]\r\nx=y\r\n", "NUL", "C:\\A"), "[other]\r\nx=y\r\n[rename]\r\nNUL=C:\\A");
  // An empty left or right side yields no text at all.
  EXPECT_FALSE(withWininitEntry("", "", "x"));
  EXPECT_FALSE(withWininitEntry("", "x", ""));
}

SelfDeleteScriptInput scriptInput(std::u16string uninstaller, std::u16string location, std::u16string subdir) {
  SelfDeleteScriptInput input;
  input.uninstallerPath = std::move(uninstaller);
  input.installLocation = std::move(location);
  input.uninstallSubdir = std::move(subdir);
  input.systemFolder = u"C:\\Windows\\system32";
  input.scriptPath = u"C:\\Temp\\delunins.bat";
  return input;
}

TEST(SelfDeleteScript, RemovesTheUninstallerThenTheFoldersFromTheDeepestUp) {
  // The uninstaller sits two sub-folders below an install folder that itself lies in two created
  // parent folders. So the script removes five folders, deepest first.
  SelfDeleteScriptInput input = scriptInput(u"C:\\App\\Uninst\\Data\\setup.exe", u"C:\\App", u"Uninst\\Data");
  input.createdParentFolders = {u"C:\\Vendor\\Group", u"C:\\Vendor"};
  input.installLocation = u"C:\\Vendor\\Group\\App";
  input.uninstallerPath = u"C:\\Vendor\\Group\\App\\Uninst\\Data\\setup.exe";
  // del is retried until the file is gone. When choice.exe exists, each try waits one second and
  // the limit is 30 tries; otherwise the limit is 3000 tries with no wait. On reaching the limit
  // the script goes on to the rd lines.
  EXPECT_EQ(utf16ToUtf8(selfDeleteScriptText(input)),
            "set DeluninsTries=0\r\nset DeluninsLimit=3000\r\n"
            "if exist \"C:\\Windows\\system32\\choice.exe\" set DeluninsLimit=30\r\n"
            ":Repeat\r\n"
            "del \"C:\\Vendor\\Group\\App\\Uninst\\Data\\setup.exe\"\r\n"
            "if not exist \"C:\\Vendor\\Group\\App\\Uninst\\Data\\setup.exe\" goto Removed\r\n"
            "set /a DeluninsTries+=1\r\n"
            "if %DeluninsTries% geq %DeluninsLimit% goto Removed\r\n"
            "if exist \"C:\\Windows\\system32\\choice.exe\" \"C:\\Windows\\system32\\choice.exe\" /T 1 /D Y >nul\r\n"
            "goto Repeat\r\n:Removed\r\n"
            "\"C:\\Windows\\system32\\choice.exe\" /T 3 /D Y\r\n"
            "rd \"C:\\Vendor\\Group\\App\\Uninst\\Data\"\r\n"
            "rd \"C:\\Vendor\\Group\\App\\Uninst\"\r\n"
            "rd \"C:\\Vendor\\Group\\App\"\r\n"
            "rd \"C:\\Vendor\\Group\"\r\n"
            "rd \"C:\\Vendor\"\r\n"
            "del \"C:\\Temp\\delunins.bat\"\r\n");

  std::u16string flat = selfDeleteScriptText(scriptInput(u"C:\\App\\setup.exe", u"C:\\App", u""));
  EXPECT_EQ(flat.find(u"rd "), flat.rfind(u"rd "));  // only the installation folder
  std::u16string deep;
  // Sixty nested sub-folders are asked for, but the script stops at 51 rd lines.
  for (int i = 0; i < 60; ++i) deep += u"d\\";
  std::u16string capped = selfDeleteScriptText(scriptInput(u"x", u"C:\\App", deep));
  size_t rdLines = 0;
  for (size_t at = capped.find(u"rd \""); at != std::u16string::npos; at = capped.find(u"rd \"", at + 1)) ++rdLines;
  EXPECT_EQ(rdLines, 51u);
}

// cmd.exe reads "%%" as "%" inside quotes, and takes "^", "&", "(", ")" and "!" there as
// they are: every path reaches del and rd unchanged.
TEST(SelfDeleteScript, PathsSurviveTheBatchSyntax) {
  const std::u16string folder = u"C:\\R&D (100%) ^x! \u00dcn\u00efc\u00f8d\u00e9 \u6587\u4ef6";
  std::u16string text = selfDeleteScriptText(scriptInput(folder + u"\\setup.exe", folder, u""));
  // Each percent sign is doubled; every other character in the path stays as it is.
  const std::u16string escaped = u"C:\\R&D (100%%) ^x! \u00dcn\u00efc\u00f8d\u00e9 \u6587\u4ef6";
  EXPECT_NE(text.find(u"del \"" + escaped + u"\\setup.exe\"\r\n"), std::u16string::npos) << utf16ToUtf8(text);
  EXPECT_NE(text.find(u"rd \"" + escaped + u"\"\r\n"), std::u16string::npos);
  EXPECT_EQ(text.find(u"100%)"), std::u16string::npos);  // no single percent sign left
}

TEST(SelfDeleteScript, WithoutARegisteredUninstallerNothingIsDeletedButTheScript) {
  std::u16string text = selfDeleteScriptText(scriptInput(u"", u"C:\\App", u"Sub"));
  // With no uninstaller path there is no retry loop, and the only del line removes the script
  // itself.
  EXPECT_EQ(text.find(u":Repeat"), std::u16string::npos);
  EXPECT_EQ(text.find(u"del "), text.rfind(u"del \"C:\\Temp\\delunins.bat\""));
}

TEST(DeletionConditions, VersionsAndSizes) {
  EXPECT_TRUE(isParsableDeletionVersion("2"));
  EXPECT_TRUE(isParsableDeletionVersion("2.0.11"));
  for (const char* bad : {"", ".", "2.", ".2", "2..0", "v2", "2.0 beta"}) {
    EXPECT_FALSE(isParsableDeletionVersion(bad)) << bad;
  }
  struct Case {
    uint8_t condition;
    const char* value;
    std::optional<std::string> version;
    uint64_t size;
    bool holds;
  };
  // Versions compare as numbers part by part, so 1.10 fails condition 3 against 1.5 while 1.4.9
  // holds. A file with no version fails a version condition, and a size written as 1k fails a size
  // condition.
  const Case cases[] = {
      {0, "", std::nullopt, 0, true},
      {9, "", std::nullopt, 0, true},  // an unknown condition means always
      {2, "2.0", "2.0.0.0", 0, true},
      {2, "2.0", "1.9", 0, false},
      {1, "1.2.3.4", "1.2.3.4", 0, true},
      {3, "1.5", "1.10", 0, false},    // numbers, not text
      {3, "1.5", "1.4.9", 0, true},
      {2, "1.0", std::nullopt, 0, false},  // no version information: kept
      {4, "1024", std::nullopt, 1024, true},
      {5, "1024", std::nullopt, 1023, false},
      {6, "1024", std::nullopt, 1023, true},
      {4, "1k", std::nullopt, 1024, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(deletionConditionHolds(c.condition, c.value, FileFacts{c.version, c.size}), c.holds)
        << int(c.condition) << " " << c.value;
  }
}

}  // namespace
}  // namespace tessaron
