// The uninstaller's decisions: which folders and keys it may walk up and remove, which
// windows an auto-close rule names, how the run ends, and how it reads its settings.
#include <gtest/gtest.h>

#include "core/text.h"

#include "uninstall/uninstall_auto_close.h"
#include "uninstall/deferred_texts.h"
#include "uninstall/uninstall_closing.h"
#include "uninstall/uninstall_folder_rules.h"
#include "uninstall/uninstall_settings.h"

namespace tessaron {
namespace {

// The shared protected list, with the profile folder stored in lower case, so the cases below show
// that matching ignores case and a trailing separator rather than needing the exact stored
// spelling.
const ProtectedFolders kSystem{{u"C:\\Windows", u"C:\\Windows\\system32", u"C:\\Program Files",
                                u"C:\\Program Files\\Common Files", u"C:\\users\\qa", u""}};

TEST(ProtectedFolders, SystemFoldersAndDriveRootsInAnySpelling) {
  struct Case {
    std::u16string path;
    bool isProtected;
  };
  // A drive root is protected with or without its separator, even doubled as in D:\\\\, while
  // C:\\a shows that a short path is not taken for a root by length alone; a product folder below
  // Program Files or below the profile is not protected itself, only the listed folders are.
  const Case cases[] = {
      {u"C:\\", true},
      {u"C:", true},
      {u"D:\\\\", true},
      {u"C:\\a", false},  // four characters: an ordinary folder
      {u"c:\\program files\\", true},
      {u"C:\\PROGRAM FILES\\COMMON FILES", true},
      {u"C:\\Windows\\System32", true},
      {u"C:\\Users\\QA", true},
      {u"C:\\Program Files\\Qorvex", false},
      {u"C:\\Users\\QA\\Qorvex", false},
      {u"", true},
  };
  // Each failure message carries the path as UTF-8, so a failing row names itself.
  for (const Case& c : cases) EXPECT_EQ(isProtectedFolder(c.path, kSystem), c.isProtected) << utf16ToUtf8(c.path);
}

TEST(FolderWalk, StopsBeforeTheInstallationFolder) {
  // The walk starts at the given folder without its trailing separator and climbs parent by
  // parent. It stops before the installation folder even when that folder is spelled in another
  // case: Docs\\En and Docs are listed, Q is not.
  EXPECT_EQ(folderWalk(u"C:\\Apps\\Q\\Docs\\En\\", u"c:\\apps\\q", kSystem),
            (std::vector<std::u16string>{u"C:\\Apps\\Q\\Docs\\En", u"C:\\Apps\\Q\\Docs"}));
  // Starting at the installation folder itself leaves nothing to walk.
  EXPECT_TRUE(folderWalk(u"C:\\Apps\\Q", u"C:\\Apps\\Q\\", kSystem).empty());
}

TEST(FolderWalk, NeverReachesASystemFolderOrADriveRoot) {
  // A folder outside the installation folder walks up to, not into, the protected ones.
  EXPECT_EQ(folderWalk(u"C:\\Program Files\\Common Files\\Vendor\\Q", u"C:\\Apps\\Q", kSystem),
            (std::vector<std::u16string>{u"C:\\Program Files\\Common Files\\Vendor\\Q",
                                         u"C:\\Program Files\\Common Files\\Vendor"}));
  // On another drive the walk ends before the drive root: D:\\Data\\Q, then D:\\Data, never D:\\.
  EXPECT_EQ(folderWalk(u"D:\\Data\\Q", u"C:\\Apps\\Q", kSystem),
            (std::vector<std::u16string>{u"D:\\Data\\Q", u"D:\\Data"}));
}

TEST(FolderWalk, TakesAtMostFiftyFolders) {
  // Sixty levels below the installation folder are more than the limit allows.
  std::u16string deep = u"C:\\Apps\\Q";
  for (int i = 0; i < 60; ++i) deep += u"\\d";
  std::vector<std::u16string> walk = folderWalk(deep, u"C:\\Apps\\Q", kSystem);
  // The cap keeps the deepest folders: the first entry is still the starting folder, so it is the
  // top of the walk that is dropped.
  ASSERT_EQ(walk.size(), kFolderWalkLimit);
  EXPECT_EQ(walk.front(), deep);
}

TEST(FolderOrder, LongestFirstAndEqualLengthsInRecordedOrder) {
  // Longest first, and stable for ties: C:\\Q\\a and C:\\Q\\c have the same length and keep their
  // input order. Deleting in this order reaches children before their parents.
  EXPECT_EQ(longestFirst({u"C:\\Q\\a", u"C:\\Q\\a\\bb", u"C:\\Q\\c", u"C:\\Q\\a\\b"}),
            (std::vector<std::u16string>{u"C:\\Q\\a\\bb", u"C:\\Q\\a\\b", u"C:\\Q\\a", u"C:\\Q\\c"}));
}

TEST(StartMenuWalk, OnlyTheProductsOwnFoldersBelowPrograms) {
  const std::u16string programs = u"C:\\Users\\qa\\Start Menu\\Programs";
  // The relative name is appended to Programs, and its parents are listed up to but not including
  // Programs.
  EXPECT_EQ(startMenuWalk(programs, u"Vendor\\Qorvex"),
            (std::vector<std::u16string>{programs + u"\\Vendor\\Qorvex", programs + u"\\Vendor"}));
  // Separators at the end of Programs and at both ends of the relative name are trimmed, so one
  // folder results.
  EXPECT_EQ(startMenuWalk(programs + u"\\", u"\\Qorvex\\"), (std::vector<std::u16string>{programs + u"\\Qorvex"}));
  // Empty, root-only, parent-escaping, drive-absolute and network names all give an empty walk, so
  // none of them names a folder outside Programs.
  for (std::u16string unsafe : {u"", u"\\", u"..\\..", u"Q\\..\\..", u"C:\\Windows", u"\\\\server\\share"}) {
    EXPECT_TRUE(startMenuWalk(programs, unsafe).empty()) << utf16ToUtf8(unsafe);
  }
  // Without a Programs folder there is nothing to walk.
  EXPECT_TRUE(startMenuWalk(u"", u"Qorvex").empty());
}

TEST(ProductKeyWalk, TheKeyThenItsParentsBelowSoftware) {
  EXPECT_EQ(productKeyWalk(u"Tessaron Examples\\Hello"),
            (std::vector<std::u16string>{u"Software\\Tessaron Examples\\Hello", u"Software\\Tessaron Examples"}));
  // Leading and trailing separators are trimmed before the parts are counted.
  EXPECT_EQ(productKeyWalk(u"\\Qorvex\\App\\"), (std::vector<std::u16string>{u"Software\\Qorvex\\App", u"Software\\Qorvex"}));
  // A vendor's key alone is shared by its products: nothing is deleted for it.
  EXPECT_TRUE(productKeyWalk(u"\\Qorvex\\").empty());
  // A doubled separator and a blank last part leave one real part, so this is treated like a
  // vendor key alone.
  EXPECT_TRUE(productKeyWalk(u"Qorvex\\\\ ").empty());
  // Empty or blank names give no keys.
  EXPECT_TRUE(productKeyWalk(u"").empty());
  EXPECT_TRUE(productKeyWalk(u"  ").empty());
  // Thirty-one parts; the walk comes back cut to kProductFolderWalkLimit entries.
  std::u16string deep = u"k";
  for (int i = 0; i < 30; ++i) deep += u"\\k";
  EXPECT_EQ(productKeyWalk(deep).size(), kProductFolderWalkLimit);
}

TEST(RegistryKeyGuard, RootsSoftwareAndVendorKeysAreNeverDeletedWhole) {
  struct Case {
    std::u16string key;
    bool refused;
  };
  // Refused: a root alone, Software alone, or a vendor key directly below Software, with or
  // without Wow6432Node; under HKU the same rule applies after the user's part. Doubled or
  // trailing separators do not change the verdict, and an unknown root is refused outright.
  // HKLM\\SYSTEM alone is refused but a key below it is not, and HKCR accepts a key one level
  // down.
  const Case cases[] = {
      {u"HKCU", true},
      {u"\\HKCU\\", true},
      {u"HKCU\\Software", true},
      {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\", true},
      {u"HKLM\\Software\\Vendor", true},
      {u"HKLM\\Software\\\\Vendor\\", true},
      {u"HKLM\\Software\\Wow6432Node\\Vendor", true},
      {u"HKLM\\SYSTEM", true},
      {u"HKU\\S-1-5-21-1", true},
      {u"HKU\\S-1-5-21-1\\Software\\Vendor", true},
      {u"NOTAROOT\\Software\\Vendor\\App", true},
      {u"HKLM\\Software\\Vendor\\App", false},
      {u"HKCU\\Software\\Wow6432Node\\Vendor\\App", false},
      {u"HKU\\S-1-5-21-1\\Software\\Vendor\\App", false},
      {u"HKCR\\.qvx", false},  // a key of its own directly below the classes root
      {u"HKLM\\SYSTEM\\CurrentControlSet", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isTooBroadToDelete(c.key), c.refused) << utf16ToUtf8(c.key);
}

TEST(WholeFolderRemoval, OnlyAFolderTheInstallationCreatedAndNothingProtected) {
  // C:\\Users is recorded as created, to show that being recorded does not override protection.
  const std::vector<std::u16string> created = {u"C:\\Apps\\Q", u"C:\\Apps", u"C:\\Users"};
  struct Case {
    std::u16string folder;
    WholeFolderRemoval verdict;
  };
  // Protection wins over the record: C:\\Windows gives Protected, not NotCreatedByInstallation.
  // C:\\Users is not in kSystem but contains the protected profile folder, and it also comes back
  // Protected. Q2 only shares a prefix with Q, so it does not count as Q.
  const Case cases[] = {
      {u"C:\\Apps\\Q", WholeFolderRemoval::Allowed},
      {u"c:\\apps\\q\\", WholeFolderRemoval::Allowed},
      {u"C:\\Apps", WholeFolderRemoval::Allowed},
      {u"C:\\Apps\\Mine", WholeFolderRemoval::NotCreatedByInstallation},  // the user's own folder
      {u"C:\\Apps\\Q2", WholeFolderRemoval::NotCreatedByInstallation},
      {u"C:\\Windows", WholeFolderRemoval::Protected},
      {u"C:\\users\\QA", WholeFolderRemoval::Protected},
      {u"C:\\Users", WholeFolderRemoval::Protected},  // holds a profile, even when recorded
      {u"C:\\", WholeFolderRemoval::Protected},
      {u"D:", WholeFolderRemoval::Protected},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wholeFolderRemoval(c.folder, kSystem, created), c.verdict) << utf16ToUtf8(c.folder);
  }
  // With nothing recorded, not even the installation folder may be removed whole.
  EXPECT_EQ(wholeFolderRemoval(u"C:\\Apps\\Q", kSystem, {}), WholeFolderRemoval::NotCreatedByInstallation);
}

TEST(CreatedFolders, OnlyParentsOfTheInstallationFolderDeepestFirst) {
  EXPECT_EQ(createdParentFolders(u"C:\\Apps\\Vendor\\Q", {u"C:\\Apps\\Vendor\\Q", u"C:\\Apps", u"C:\\Apps\\Vendor\\",
                                                            u"C:\\Apps\\Vendor2", u"C:\\Other", u"C:\\"}),
            (std::vector<std::u16string>{u"C:\\Apps\\Vendor", u"C:\\Apps"}));
  EXPECT_TRUE(createdParentFolders(u"C:\\Apps\\Q", {}).empty());
  // Case and a trailing separator on the parent are ignored.
  EXPECT_TRUE(isSameOrInside(u"C:\\Apps\\Q\\x", u"c:\\apps\\"));
  // Components are compared whole, so C:\\Apps2 is not inside C:\\Apps.
  EXPECT_FALSE(isSameOrInside(u"C:\\Apps2", u"C:\\Apps"));
}

TEST(AbsolutePaths, RelativePatternsCountFromTheInstallationFolder) {
  struct Case {
    std::u16string path;
    std::u16string expected;
  };
  // A relative pattern is joined to the installation folder without resolving '..'. Drive-absolute
  // and UNC paths are kept as they are, and a path that starts with one separator takes the
  // installation folder's drive.
  const Case cases[] = {
      {u"old\\*.dll", u"C:\\Apps\\Q\\old\\*.dll"},
      {u"C:\\Other\\x.txt", u"C:\\Other\\x.txt"},
      {u"\\\\server\\share\\x", u"\\\\server\\share\\x"},
      {u"\\Temp\\x.log", u"C:\\Temp\\x.log"},
      {u"..\\x", u"C:\\Apps\\Q\\..\\x"},
  };
  for (const Case& c : cases) EXPECT_EQ(absoluteAgainst(u"C:\\Apps\\Q", c.path), c.expected) << utf16ToUtf8(c.path);
}

TEST(AutoCloseRules, ClassAndTitleMatchWholeOrWithAStar) {
  struct Case {
    std::u16string pattern;
    std::u16string text;
    bool matches;
  };
  // An empty pattern matches anything. Otherwise the match is exact and case-sensitive, while a
  // leading star matches any text that contains the rest: *Main matches QorvexMainWindow, and *
  // matches even empty text.
  const Case cases[] = {
      {u"", u"anything", true},         {u"QorvexMain", u"QorvexMain", true},
      {u"QorvexMain", u"QorvexMain2", false}, {u"*Main", u"QorvexMainWindow", true},
      {u"*Main", u"Qorvex", false},     {u"*", u"", true},
      {u"qorvexmain", u"QorvexMain", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(windowTextMatches(c.pattern, c.text), c.matches) << utf16ToUtf8(c.pattern) << " / " << utf16ToUtf8(c.text);
  }
}

TEST(AutoCloseRules, FirstRuleOfThePassWinsAndAnEmptyRuleNamesNothing) {
  // Rules hold narrow strings, converted here with cp1252ToUtf16. Per the inline comments, close
  // method 2 belongs to the second pass and methods 3 and 0 to the first; the result points into
  // this vector.
  std::vector<AutoCloseRule> rules = {
      {"", "", "Everything", 0, 0},           // both fields empty: never a match
      {"QorvexMain", "", "Qorvex", 2, 0},     // asks the user: the second pass
      {"QorvexMain", "", "Qorvex", 3, 0},     // first pass
      {"", "*Editor", "Qorvex Editor", 0, 0},
  };
  // In the first pass, rule 0 is skipped because both its patterns are empty and rule 1 because it
  // belongs to the second pass, so rule 2 and its method 3 are returned.
  const AutoCloseRule* first = firstMatchingRule(rules, kAutoCloseFirstPass, u"QorvexMain", u"Qorvex", cp1252ToUtf16);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->closeMethod, 3);
  // The second pass reaches rule 1 first and returns method 2.
  const AutoCloseRule* second = firstMatchingRule(rules, kAutoCloseSecondPass, u"QorvexMain", u"Qorvex", cp1252ToUtf16);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->closeMethod, 2);
  // With the class pattern empty and the title pattern set, rule 3 matches on its title alone.
  EXPECT_EQ(firstMatchingRule(rules, kAutoCloseFirstPass, u"Edit", u"Qorvex Editor", cp1252ToUtf16), &rules[3]);
  // When no rule matches, the result is nullptr.
  EXPECT_EQ(firstMatchingRule(rules, kAutoCloseFirstPass, u"Notepad", u"Untitled", cp1252ToUtf16), nullptr);
}

TEST(UninstallClosing, CompleteRunsAndRunsWithFailures) {
  UninstallSettings settings;
  // Completion message and reboot-after flags are set, in two separate flag words.
  settings.productFlags2 = kUninstallCompletionMessage;
  settings.productFlags = kUninstallRebootAfter;

  // A successful interactive run shows the message, asks about the restart and runs the follow-up.
  ClosingPlan shown = planClosing(false, false, settings, true);
  EXPECT_TRUE(shown.completionMessage);
  EXPECT_EQ(shown.reboot, RebootChoice::Ask);
  EXPECT_TRUE(shown.runAfterwards);
  EXPECT_FALSE(shown.failureBox);

  // A silent success shows nothing and does not run the follow-up.
  ClosingPlan silent = planClosing(false, true, settings, false);
  EXPECT_FALSE(silent.completionMessage);
  EXPECT_EQ(silent.reboot, RebootChoice::Now);  // a silent run restarts without asking
  EXPECT_FALSE(silent.runAfterwards);

  // With default settings there is no message, no box and no restart.
  ClosingPlan plain = planClosing(false, false, UninstallSettings{}, false);
  EXPECT_FALSE(plain.completionMessage || plain.failureBox);
  EXPECT_EQ(plain.reboot, RebootChoice::None);

  // A failure replaces the message with the failure box and drops both the restart and the
  // follow-up.
  ClosingPlan failed = planClosing(true, false, settings, true);
  EXPECT_TRUE(failed.failureBox);
  EXPECT_FALSE(failed.completionMessage || failed.runAfterwards);
  EXPECT_EQ(failed.reboot, RebootChoice::None);
  // A failed silent run shows no failure box either.
  EXPECT_FALSE(planClosing(true, true, settings, true).failureBox);
}

TEST(UninstallClosing, TextsOfTheBoxesAndTheFailureLines) {
  // The box text is the heading followed directly by the collected lines.
  EXPECT_EQ(failureBoxText(u"Some items could not be deleted:\r\n\r\n", u"Could not delete C:\\a\r\n"),
            u"Some items could not be deleted:\r\n\r\nCould not delete C:\\a\r\n");
  // Each undeleted-file line is the label, a space, the path and CRLF, so the lines can be
  // concatenated.
  EXPECT_EQ(undeletedFileText(u"Could not delete", u"C:\\Q\\app.txt"), u"Could not delete C:\\Q\\app.txt\r\n");
  // The three parts of the question are separated by blank lines.
  EXPECT_EQ(removalQuestionText(u"This font was installed:", u"Qorvex Sans", u"Remove it?"),
            u"This font was installed:\r\n\r\nQorvex Sans\r\n\r\nRemove it?");
}

TEST(UninstallSettingsRules, StoredFlagsAreUnsignedDecimalText) {
  struct Case {
    std::string text;
    uint64_t value;
  };
  // Surrounding whitespace is trimmed, and values above 32 bits are kept up to the 64-bit maximum.
  // Overflow, a sign, trailing letters or empty text all read as 0.
  const Case cases[] = {
      {"4", 4},
      {" 4294967300\r\n", 4294967300ull},
      {"18446744073709551615", 18446744073709551615ull},
      {"18446744073709551616", 0},  // too long for 64 bits
      {"-1", 0},
      {"12abc", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(readStoredFlags(c.text), c.value) << c.text;
}

TEST(UninstallSettingsRules, ACommandLineSilentSwitchOrTheProductMakeTheRunSilent) {
  UninstallSettings settings;
  // Either the command-line switch or the product's kUninstallSilent flag is enough.
  EXPECT_FALSE(uninstallRunsSilently(settings, false));
  EXPECT_TRUE(uninstallRunsSilently(settings, true));
  settings.productFlags = kUninstallSilent;
  EXPECT_TRUE(uninstallRunsSilently(settings, false));
}

TEST(UninstallSettingsRules, SupportAddressesTheShellCanOpen) {
  // The scheme is matched without regard to case. http(s) needs a host and mailto needs a local
  // part and a domain; a blank, schemeless or file: address, a space inside, or a command line is
  // refused.
  for (std::u16string good : {u"https://support.example/qorvex", u"HTTP://x", u"mailto:help@example.com"}) {
    EXPECT_TRUE(isWellFormedAddress(good)) << utf16ToUtf8(good);
  }
  for (std::u16string bad : {u"", u"   ", u"support.example", u"https://", u"http://a b", u"mailto:help",
                             u"mailto:@x", u"file:///C:/x", u"cmd.exe /c del"}) {
    EXPECT_FALSE(isWellFormedAddress(bad)) << utf16ToUtf8(bad);
  }
}

TEST(UninstallSettingsRules, PathVariablesSeeTheInstallationsFolders) {
  UninstallSettings settings;
  settings.installLocation = u"C:\\Apps\\Q";
  settings.uninstallSubdir = u"uninstall";
  settings.sharedPath = u"C:\\Shared";
  settings.displayName = u"Qorvex";
  settings.publisher = u"Tessaron";
  settings.displayVersion = u"2.1";
  settings.shortcutMode = 1;
  settings.bitness = 1;
  // The uninstall folder is the install location plus the subfolder.
  EXPECT_EQ(uninstallFolderOf(settings), u"C:\\Apps\\Q\\uninstall");
  // The session copies the folders and names that runValue reads; shortcutMode 1 and bitness 1
  // show up as allUsers and product64Bit.
  PathVariableSession session = pathSessionOf(settings);
  EXPECT_EQ(runValue(PathVariable::UninstallDir, session), u"C:\\Apps\\Q\\uninstall");
  EXPECT_EQ(runValue(PathVariable::SharedDir, session), u"C:\\Shared");
  EXPECT_EQ(runValue(PathVariable::ProductName, session), u"Qorvex");
  EXPECT_EQ(runValue(PathVariable::CompanyName, session), u"Tessaron");
  EXPECT_EQ(runValue(PathVariable::Version, session), u"2.1");
  EXPECT_TRUE(session.allUsers && session.product64Bit);
  settings.uninstallSubdir.clear();
  // With no subfolder, the uninstall folder is the install location itself.
  EXPECT_EQ(uninstallFolderOf(settings), u"C:\\Apps\\Q");
}

TEST(SelfDeleteScript, DeletesOnlyTheUninstallerTheRegistrationNames) {
  struct Case {
    std::u16string uninstallString;
    std::u16string folder;
    std::u16string expected;
  };
  // The uninstaller is the quoted first token of the uninstall string, kept only when it sits
  // directly in the uninstall folder, case ignored and a trailing separator allowed; the result
  // keeps the registration's spelling. A subfolder, another place, an unquoted or unterminated
  // path, empty quotes or an empty string give an empty result.
  const Case cases[] = {
      {u"\"C:\\Apps\\Q\\Uninst\\setup.exe\" /u:\"Q\"", u"C:\\Apps\\Q\\Uninst", u"C:\\Apps\\Q\\Uninst\\setup.exe"},
      {u"\"c:\\apps\\q\\setup.exe\" /a /u:\"Q\"", u"C:\\Apps\\Q\\", u"c:\\apps\\q\\setup.exe"},
      // Somewhere else than the uninstall folder: a tampered or foreign registration.
      {u"\"C:\\Users\\QA\\Downloads\\Setup.exe\" /u:\"Q\"", u"C:\\Apps\\Q", u""},
      {u"\"C:\\Apps\\Q\\Sub\\setup.exe\" /u:\"Q\"", u"C:\\Apps\\Q", u""},
      {u"C:\\Apps\\Q\\setup.exe /u:Q", u"C:\\Apps\\Q", u""},
      {u"\"C:\\Apps\\Q\\setup.exe", u"C:\\Apps\\Q", u""},
      {u"\"\" /u:\"Q\"", u"C:\\Apps\\Q", u""},
      {u"", u"C:\\Apps\\Q", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(selfDeletedUninstaller(c.uninstallString, c.folder), c.expected) << utf16ToUtf8(c.uninstallString);
  }
}

TEST(SelfDeleteScript, TheUsualNameFirstThenNumberedOnesWhileItIsTaken) {
  // Attempt 1 uses the plain name and later attempts append their number, up to the last attempt,
  // delunins100.bat.
  EXPECT_EQ(selfDeleteScriptName(1), u"delunins.bat");
  EXPECT_EQ(selfDeleteScriptName(2), u"delunins2.bat");
  EXPECT_EQ(selfDeleteScriptName(kSelfDeleteScriptAttempts), u"delunins100.bat");
}

}  // namespace
}  // namespace tessaron
