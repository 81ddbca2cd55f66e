// How the uninstaller reads the lists it undoes: item lines, SharedFiles with its marker
// characters, ProductFonts pairs, the [Registry2], [Firewall] and [MSI] lines.
#include <gtest/gtest.h>

#include "uninstall/uninstall_record_lines.h"
#include "uninstall/uninstall_start_texts.h"

namespace tessaron {
namespace {

TEST(UninstallItemLines, PrefixChoosesTheKindAndTheRestIsThePath) {
  struct Case {
    std::string line;
    UninstallItemKind kind;
    std::u16string path;
    std::string marked;
  };
  // The first character picks the kind; marked keeps the path part as stored, mark included, while
  // path is decoded, marked text from UTF-8 and unmarked text through the given decoder. The "^"
  // case shows a leading backslash belongs to the path.
  const Case cases[] = {
      {"C:\\App\\a.txt", UninstallItemKind::File, u"C:\\App\\a.txt", "C:\\App\\a.txt"},
      {"~C:\\App\\Docs", UninstallItemKind::Folder, u"C:\\App\\Docs", "C:\\App\\Docs"},
      {"!HKCU\\Software\\P\\Name", UninstallItemKind::RegistryValue, u"HKCU\\Software\\P\\Name", "HKCU\\Software\\P\\Name"},
      {"^\\HKLM\\Software\\P", UninstallItemKind::RegistryKey, u"\\HKLM\\Software\\P", "\\HKLM\\Software\\P"},
      {"*HKLM\\Software\\P64", UninstallItemKind::RegistryKey64, u"HKLM\\Software\\P64", "HKLM\\Software\\P64"},
      {"|C:\\Caf\xC3\xA9\\b.txt", UninstallItemKind::File, u"C:\\Caf\u00E9\\b.txt", "|C:\\Caf\xC3\xA9\\b.txt"},
      {"~|C:\\\xE6\x97\xA5", UninstallItemKind::Folder, u"C:\\\u65E5", "|C:\\\xE6\x97\xA5"},
      {"C:\\Caf\xE9", UninstallItemKind::File, u"C:\\Caf\u00E9", "C:\\Caf\xE9"},  // unmarked: ANSI
  };
  for (const Case& c : cases) {
    std::optional<UninstallItem> item = readItemLine(c.line, cp1252ToUtf16);
    ASSERT_TRUE(item) << c.line;
    EXPECT_EQ(item->kind, c.kind) << c.line;
    EXPECT_EQ(item->path, c.path) << c.line;
    EXPECT_EQ(item->marked, c.marked) << c.line;
  }
  // An empty line, or a prefix with no path after it, gives no item.
  EXPECT_FALSE(readItemLine("", cp1252ToUtf16));
  EXPECT_FALSE(readItemLine("~", cp1252ToUtf16));  // a prefix without a path
}

TEST(UninstallItemLines, RecordingTheReadPathAgainGivesTheSameLine) {
  for (std::string line : {"C:\\App\\a.txt", "~|C:\\Caf\xC3\xA9", "!HKCU\\Software\\P\\V", "*HKLM\\Software\\X"}) {
    std::optional<UninstallItem> item = readItemLine(line, cp1252ToUtf16);
    ASSERT_TRUE(item);
    UninstallItems items;
    // Feeding marked back in with its kind restores the exact line, mark and prefix included.
    ASSERT_TRUE(items.recordItem(item->marked, item->kind));
    EXPECT_EQ(items.lines().front(), line);
  }
}

TEST(UninstallItemLines, OnlyLinesBelowUserPinnedAreTaskbarPins) {
  // Only a path through a "User Pinned" folder counts; the last case merely has a file of that
  // name.
  EXPECT_TRUE(isPinnedShortcutLine("C:\\Users\\u\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch"
                                   "\\User Pinned\\TaskBar\\App.lnk"));
  EXPECT_FALSE(isPinnedShortcutLine("C:\\Users\\u\\Desktop\\App.lnk"));
  EXPECT_FALSE(isPinnedShortcutLine("C:\\App\\User Pinned.txt"));
}

TEST(SharedFilesValue, EntriesCarryTheirMarkers) {
  // Entries are quoted and split at ";"; a trailing "^" marks a COM server, a trailing blank sets
  // keep, a trailing 0xA9 marks a type library, and each marker is cut from the path.
  std::string value = "\"C:\\Shared\\com.dll^\";\"C:\\Shared\\keep.dll \";\"C:\\Shared\\types.tlb\xA9\";"
                      "\"C:\\Shared\\plain.dll\"";
  std::vector<SharedFileEntry> entries = readSharedFiles(value, cp1252ToUtf16);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].path, u"C:\\Shared\\com.dll");
  EXPECT_TRUE(entries[0].comServer);
  EXPECT_FALSE(entries[0].keep || entries[0].typeLibrary);
  EXPECT_EQ(entries[1].path, u"C:\\Shared\\keep.dll");
  EXPECT_TRUE(entries[1].keep);
  EXPECT_FALSE(entries[1].comServer || entries[1].typeLibrary);
  EXPECT_EQ(entries[2].path, u"C:\\Shared\\types.tlb");
  EXPECT_TRUE(entries[2].typeLibrary);
  EXPECT_EQ(entries[3].path, u"C:\\Shared\\plain.dll");
  EXPECT_FALSE(entries[3].comServer || entries[3].keep || entries[3].typeLibrary);
}

TEST(SharedFilesValue, MarkersComeOffInTheirOrderOnlyWhenLast) {
  // "^" first, then " ", then 0xA9: a kept COM server loses both, a "^" before the blank
  // is part of the path.
  std::vector<SharedFileEntry> entries =
      readSharedFiles("\"C:\\a.dll ^\";\"C:\\b^.dll \";\"C:\\c.tlb\xA9 \"", cp1252ToUtf16);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].path, u"C:\\a.dll");
  EXPECT_TRUE(entries[0].comServer && entries[0].keep);
  EXPECT_EQ(entries[1].path, u"C:\\b^.dll");
  EXPECT_TRUE(entries[1].keep);
  EXPECT_FALSE(entries[1].comServer);
  EXPECT_EQ(entries[2].path, u"C:\\c.tlb");
  EXPECT_TRUE(entries[2].keep && entries[2].typeLibrary);
}

TEST(SharedFilesValue, MarkedEntriesKeepTheirTypeLibraryMarkAsACharacter) {
  // A path outside ASCII is stored as "|" + UTF-8, where 0xA9 becomes the two bytes C2 A9.
  std::vector<SharedFileEntry> entries =
      readSharedFiles("\"|C:\\Caf\xC3\xA9\\t.tlb\xC2\xA9\";\"|C:\\Caf\xC3\xA9\\s.dll^\"", cp1252ToUtf16);
  ASSERT_EQ(entries.size(), 2u);
  // The whole two-byte mark comes off the decoded path, leaving no stray character.
  EXPECT_EQ(entries[0].path, u"C:\\Caf\u00E9\\t.tlb");
  EXPECT_TRUE(entries[0].typeLibrary);
  EXPECT_EQ(entries[1].path, u"C:\\Caf\u00E9\\s.dll");
  EXPECT_TRUE(entries[1].comServer);
}

TEST(SharedFilesValue, OddValuesGiveWhatTheyClearlyName) {
  EXPECT_TRUE(readSharedFiles("", cp1252ToUtf16).empty());
  EXPECT_TRUE(readSharedFiles("\"\";;\"^\"", cp1252ToUtf16).empty());  // no path in any entry
  std::vector<SharedFileEntry> entries = readSharedFiles("C:\\x.dll;\"C:\\y.dll", cp1252ToUtf16);
  ASSERT_EQ(entries.size(), 2u);  // an unquoted entry, and a quote that is never closed
  EXPECT_EQ(entries[0].path, u"C:\\x.dll");
  EXPECT_EQ(entries[1].path, u"C:\\y.dll");
}

TEST(SharedFileCount, OnlyTheLastUserReleasesTheFile) {
  // With no count value nothing changes, and nothing is deleted or released.
  SharedCountChange missing = sharedCountAfterRelease(std::nullopt);
  EXPECT_FALSE(missing.newCount || missing.deleteValue || missing.releaseFile);

  SharedCountChange two = sharedCountAfterRelease(2);
  // A count of 2 drops to 1 and the file stays.
  EXPECT_EQ(two.newCount, 1u);
  EXPECT_FALSE(two.deleteValue || two.releaseFile);

  // A count of 1, or a stale 0, means the last user: the value is deleted and the file released.
  for (uint32_t count : {1u, 0u}) {
    SharedCountChange last = sharedCountAfterRelease(count);
    EXPECT_FALSE(last.newCount) << count;
    EXPECT_TRUE(last.deleteValue && last.releaseFile) << count;
  }
  // The highest count just decreases by one.
  EXPECT_EQ(sharedCountAfterRelease(0xFFFFFFFFu).newCount, 0xFFFFFFFEu);
}

TEST(SharedFileCount, OnlyAFourByteDwordIsACount) {
  // Registry value types as the registry numbers them: REG_SZ 1, REG_BINARY 3, REG_DWORD 4,
  // REG_QWORD 11.
  constexpr uint32_t kSz = 1, kBinary = 3, kDword = 4, kQword = 11;
  struct Case {
    const char* what;
    std::optional<RegistryValue> value;
    std::optional<uint32_t> count;
  };
  // A count needs type 4 and exactly four bytes, read little-endian: 02 01 00 00 gives 0x102, that
  // is 258.
  const Case cases[] = {
      {"missing", std::nullopt, std::nullopt},
      {"dword", RegistryValue{kDword, {0x02, 0x01, 0, 0}}, 0x102u},
      {"dword zero", RegistryValue{kDword, {0, 0, 0, 0}}, 0u},
      {"short dword", RegistryValue{kDword, {1, 0}}, std::nullopt},
      {"binary of four bytes", RegistryValue{kBinary, {1, 0, 0, 0}}, std::nullopt},
      {"text", RegistryValue{kSz, {'1', 0}}, std::nullopt},
      {"qword", RegistryValue{kQword, {1, 0, 0, 0, 0, 0, 0, 0}}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(sharedCountValue(c.value), c.count) << c.what;
}

TEST(ProductFontsValue, PairsOfTitleAndFile) {
  // Quoted strings are taken in pairs of title and file; marked ones decode as UTF-8, others
  // through the decoder; a title without a file, and unquoted text, give no font.
  std::vector<ProductFont> fonts =
      readProductFonts("\"Qorvex Sans (TrueType)\" \"qorvex.ttf\" \"Caf\xE9 Bold\" \"|caf\xC3\xA9.ttf\" ", cp1252ToUtf16);
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(fonts[0].title, u"Qorvex Sans (TrueType)");
  EXPECT_EQ(fonts[0].file, u"qorvex.ttf");
  EXPECT_EQ(fonts[1].title, u"Caf\u00E9 Bold");
  EXPECT_EQ(fonts[1].file, u"caf\u00E9.ttf");

  EXPECT_TRUE(readProductFonts("\"Lonely Title\" ", cp1252ToUtf16).empty());
  EXPECT_TRUE(readProductFonts("", cp1252ToUtf16).empty());
  EXPECT_TRUE(readProductFonts("Title file.ttf", cp1252ToUtf16).empty());  // unquoted: nothing
}

TEST(RegistryMergeRows, KeysNeedTwoBackslashesAndValuesAKindToDelete) {
  std::string text =
      "HKCU\\Software\\Qorvex\r\n"                            // a key
      "HKCU\\Software\r\n"                                     // one backslash: ignored
      "HKCU\\Software\\Qorvex,Size,x,y,2\r\n"                  // values of kinds 2, 3, 5 go
      "HKCU\\Software\\Qorvex,Mode,x,y,3\r\n"
      "\\HKAU\\Software\\Qorvex,Path,x,y, 5 \r\n"
      "HKCU\\Software\\Qorvex,Kept,x,y,1\r\n"                  // other kinds stay
      "HKCU\\Software\\Qorvex,Four,x,y\r\n"                    // four fields: ignored
      "\"HKCU\\Software\\Qorvex\",\"Two\r\nLines\",x,y,2\r\n"  // a quoted name across lines
      "\"HKCU\\Software\\Caf\xC3\xA9\\K\"";                    // UTF-8, last line without CR LF
  // Key rows need at least two backslashes; value rows need five fields with kind 2, 3 or 5 after
  // trimming, here " 5 "; quoted fields may span a line break, and the text is read as UTF-8. The
  // six removals are the key, Size, Mode, Path, the two-line name and the last key.
  std::vector<RegistryMergeRemoval> removals = readRegistryMergeRemovals(text);
  ASSERT_EQ(removals.size(), 6u);
  EXPECT_FALSE(removals[0].isValue);
  EXPECT_EQ(removals[0].keyPath, u"HKCU\\Software\\Qorvex");
  EXPECT_TRUE(removals[1].isValue);
  EXPECT_EQ(removals[1].valueName, u"Size");
  EXPECT_EQ(removals[2].valueName, u"Mode");
  EXPECT_EQ(removals[3].keyPath, u"\\HKAU\\Software\\Qorvex");
  EXPECT_EQ(removals[3].valueName, u"Path");
  EXPECT_EQ(removals[4].valueName, u"Two\r\nLines");
  EXPECT_FALSE(removals[5].isValue);
  EXPECT_EQ(removals[5].keyPath, u"HKCU\\Software\\Caf\u00E9\\K");
  EXPECT_TRUE(readRegistryMergeRemovals("").empty());
}

TEST(FirewallLines, PortsAndPrograms) {
  // Fields are split at ";", exactly four; a numeric first field is a port, anything else a
  // program path, and protocol 3 sets both TCP and UDP.
  std::optional<FirewallRemoval> both = readFirewallLine("8080;Qorvex;3;0", cp1252ToUtf16);
  ASSERT_TRUE(both);
  EXPECT_TRUE(both->isPort);
  EXPECT_EQ(both->port, 8080u);
  EXPECT_TRUE(both->tcp && both->udp);

  // Protocol 2 sets UDP alone; an empty name and an empty last field are accepted.
  std::optional<FirewallRemoval> udp = readFirewallLine("53;;2;", cp1252ToUtf16);
  ASSERT_TRUE(udp);
  EXPECT_TRUE(udp->udp && !udp->tcp);

  // An empty protocol field is accepted for a program.
  std::optional<FirewallRemoval> program = readFirewallLine("%InstallDir%\\server.exe;Server;;0", cp1252ToUtf16);
  ASSERT_TRUE(program);
  EXPECT_FALSE(program->isPort);
  EXPECT_EQ(program->program, u"%InstallDir%\\server.exe");

  // Three fields, five fields, an empty first field and ports 70000 and 0 are all refused.
  for (std::string bad : {"8080;Qorvex;3", "8080;a;3;0;extra", ";x;1;0", "70000;x;1;0", "0;x;1;0"}) {
    EXPECT_FALSE(readFirewallLine(bad, cp1252ToUtf16)) << bad;
  }
}

TEST(PackageLines, PackagePathWithoutQuotesAndItsLevel) {
  // The field is first unquoted with its doubled quotes, leaving the path inside quotes, and those
  // quotes come off as well; the "3" after the comma is the UI level.
  std::optional<MsiRemoval> quoted = readMsiLine("\"\"\"C:\\Setup\\runtime.msi\"\"\",3", cp1252ToUtf16);
  ASSERT_TRUE(quoted);
  EXPECT_EQ(quoted->package, u"C:\\Setup\\runtime.msi");
  EXPECT_EQ(quoted->uiLevel, 3);

  // Blanks around the line are trimmed, the mark decodes the UTF-8 path, and a missing level reads
  // as 0.
  std::optional<MsiRemoval> marked = readMsiLine(" |C:\\Caf\xC3\xA9.msi ", cp1252ToUtf16);
  ASSERT_TRUE(marked);
  EXPECT_EQ(marked->package, u"C:\\Caf\u00E9.msi");
  EXPECT_EQ(marked->uiLevel, 0);

  // An empty path, or one that is nothing but quotes, gives no removal.
  EXPECT_FALSE(readMsiLine(",5", cp1252ToUtf16));
  EXPECT_FALSE(readMsiLine("\"\"\"\"", cp1252ToUtf16));
}

TEST(PackageLines, RemovalResultsThatCountAsDone) {
  // Windows Installer codes: 1605 means the product is not installed, so nothing is left to
  // remove; 3010 and 1641 finish after a restart; any other code, a high one too, is a failure.
  EXPECT_EQ(packageRemovalOutcome(0), PackageRemoval::Removed);
  EXPECT_EQ(packageRemovalOutcome(1605), PackageRemoval::Removed);  // no longer installed
  EXPECT_EQ(packageRemovalOutcome(3010), PackageRemoval::RemovedAfterRestart);
  EXPECT_EQ(packageRemovalOutcome(1641), PackageRemoval::RemovedAfterRestart);
  for (uint32_t failed : {1602u, 1603u, 1619u, 0x80000000u}) {
    EXPECT_EQ(packageRemovalOutcome(failed), PackageRemoval::Failed) << failed;
  }
}

TEST(AssociationBackup, NameLosesCharactersARegistryNameCannotCarry) {
  EXPECT_EQ(associationBackupValueName(u"Qorvex"), u"Qorvex Backup");
  // Backslash, tab, CR and LF are removed before " Backup" is appended.
  EXPECT_EQ(associationBackupValueName(u"Q\\or\tv\r\nex"), u"Qorvex Backup");
}

TEST(UninstallStartTexts, EachRefusalNamesWhatItRefers) {
  // Each text embeds the given name or path unchanged, a percent sign included.
  EXPECT_EQ(productNotInstalledText(u"Qorvex"), u"No product named 'Qorvex' is installed.");
  EXPECT_EQ(registrationInaccessibleText(u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Q"),
            u"Unable to access the uninstall information for:\r\n"
            u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Q\r\n\r\nThe uninstallation cannot be performed.");
  EXPECT_EQ(registrationCorruptText(u"100% Qorvex"),
            u"The uninstall information for 100% Qorvex is corrupt.\r\n\r\nThe uninstallation cannot be performed.");
  EXPECT_EQ(packageRemovalFailureText(u"C:\\r.msi", 1605, u"Unknown product."),
            u"Failed to uninstall C:\\r.msi, code 1605: Unknown product.\r\n");
}

}  // namespace
}  // namespace tessaron
