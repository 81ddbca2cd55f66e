// The record's item rules and the exact text the writer produces.
#include <gtest/gtest.h>

#include "uninstall/uninstall_data.h"

namespace tessaron {
namespace {

// Joins lines with CR LF, each line ending in one.
std::string crlfLines(std::initializer_list<std::string_view> lines) {
  // Every line, the last included, gets its own CR LF, so an empty entry spells one blank line.
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

TEST(UninstallItems, RecordsEachKindWithItsPrefixAndRefusesDriveRootsAndLineBreaks) {
  struct Case {
    std::string path;
    UninstallItemKind kind;
    bool recorded;
    std::string line;
  };
  UninstallItems items;
  std::vector<std::string> expected;
  // Folders get "~", registry values "!", keys "^" and 64-bit keys "*"; files and the unknown kind
  // 7 are written with no prefix. A drive root, an empty path and any path with CR or LF are
  // refused for every kind.
  for (const Case& c : std::initializer_list<Case>{
           {"C:\\App\\app.exe", UninstallItemKind::File, true, "C:\\App\\app.exe"},
           {"C:\\App", UninstallItemKind::Folder, true, "~C:\\App"},
           {"HKLM\\Software\\App\\Path", UninstallItemKind::RegistryValue, true, "!HKLM\\Software\\App\\Path"},
           {"HKLM\\Software\\App", UninstallItemKind::RegistryKey, true, "^HKLM\\Software\\App"},
           {"HKLM\\Software\\App64", UninstallItemKind::RegistryKey64, true, "*HKLM\\Software\\App64"},
           {"C:\\odd", static_cast<UninstallItemKind>(7), true, "C:\\odd"},
           {"C:\\", UninstallItemKind::Folder, false, ""},
           {"C:\\", UninstallItemKind::File, false, ""},
           {"", UninstallItemKind::File, false, ""},
           {"D:\\x", UninstallItemKind::Folder, true, "~D:\\x"},  // four characters are enough
           // A line break would read back as a second item of the installer's choosing.
           {"HKLM\\Software\\App\\name\r\n^HKLM\\Software", UninstallItemKind::RegistryValue, false, ""},
           {"C:\\a\nb", UninstallItemKind::File, false, ""},
           {"C:\\a\rb", UninstallItemKind::Folder, false, ""},
       }) {
    // recordItem reports whether a line was added, and only then is the expected line appended.
    EXPECT_EQ(items.recordItem(c.path, c.kind), c.recorded) << c.path;
    if (c.recorded) expected.push_back(c.line);
  }
  EXPECT_EQ(items.lines(), expected);
}

TEST(UninstallItems, RecordsAFolderOnceInAnyLetterCaseOrTextForm) {
  UninstallItems items;
  // Folders are kept in a set that ignores letter case and compares decoded text, so the same
  // folder is refused a second time however it is spelled.
  EXPECT_TRUE(items.recordItem("C:\\Program Files\\App", UninstallItemKind::Folder));
  EXPECT_FALSE(items.recordItem("c:\\PROGRAM FILES\\app", UninstallItemKind::Folder));
  // A non-ASCII wide path is written marked, as "|" plus UTF-8, giving "~|C:\Caf" followed by the
  // bytes C3 A9.
  EXPECT_TRUE(items.recordItemWide(u"C:\\Caf\u00E9", UninstallItemKind::Folder));
  // Case folding reaches beyond ASCII: U+00C9 matches U+00E9.
  EXPECT_FALSE(items.recordItemWide(u"C:\\CAF\u00C9", UninstallItemKind::Folder));
  // The same folder in unmarked code page 1252 text is the same folder.
  EXPECT_FALSE(items.recordItem("c:\\caf\xE9", UninstallItemKind::Folder));
  // Files are not kept in the folder set.
  EXPECT_TRUE(items.recordItem("C:\\Program Files\\App", UninstallItemKind::File));
  // The same file twice gives two identical lines.
  EXPECT_TRUE(items.recordItem("C:\\Program Files\\App", UninstallItemKind::File));
  EXPECT_EQ(items.lines(), (std::vector<std::string>{"~C:\\Program Files\\App", "~|C:\\Caf\xC3\xA9",
                                                     "C:\\Program Files\\App", "C:\\Program Files\\App"}));

  // Taking the lines starts the list, and the folder set, afresh.
  EXPECT_EQ(items.takeLines().size(), 4u);
  EXPECT_TRUE(items.lines().empty());
  // After takeLines the folder set is empty as well, so the folder is accepted again.
  EXPECT_TRUE(items.recordItem("C:\\Program Files\\App", UninstallItemKind::Folder));
}

// Test decoder: bytes from 0xC0 up map to U+0410 onward, so 0xE9 gives 0x410 + 0x29 = U+0439;
// bytes below 0xC0 keep their value.
std::u16string cyrillicDecoder(std::string_view text) {
  std::u16string wide;
  for (unsigned char c : text) wide += c >= 0xC0 ? char16_t(0x410 + (c - 0xC0)) : char16_t(c);
  return wide;
}

TEST(UninstallItems, ComparesUnmarkedFoldersInTheGivenAnsiCodePage) {
  // The decoder given here replaces code page 1252 for reading unmarked folder text.
  UninstallItems items(cyrillicDecoder);
  EXPECT_TRUE(items.recordItemWide(u"C:\\Caf\u00E9", UninstallItemKind::Folder));
  // 0xE9 is U+0439 in this code page, not the marked folder's U+00E9.
  EXPECT_TRUE(items.recordItem("C:\\Caf\xE9", UninstallItemKind::Folder));
  // Same folder as the unmarked one just recorded, so it is refused.
  EXPECT_FALSE(items.recordItemWide(u"C:\\Caf\u0439", UninstallItemKind::Folder));
}

// One of everything, so that the whole layout is pinned down in one text.
UninstallData everyPartRecorded() {
  UninstallData data;
  data.items.recordItem("C:\\App\\app.exe", UninstallItemKind::File);
  data.items.recordItem("C:\\App", UninstallItemKind::Folder);
  data.items.recordItem("HKLM\\Software\\App\\Path", UninstallItemKind::RegistryValue);
  data.setMessage(10, u"Some parts could not be removed:");
  data.setMessage(53, u"Remove Caf\u00E9 Pro?");
  data.setMessage(111, u"Uninstall");
  // Id 12 is no uninstaller string id, so the expected text has no "~12" record.
  data.setMessage(12, u"not an uninstaller text");
  // The final page text is written under "~999", one line per CR LF-separated part.
  data.finalPageText = u"Thank you.\r\nGoodbye.";
  data.autoCloseRules.push_back({"AppWindow", "", "App", 0, 0});
  // The title holds a comma and quotes, so it is written quoted with its inner quotes doubled.
  data.autoCloseRules.push_back({"*Frame", "App, \"main\"", "App Helper", 2, 0});
  data.associationText = ".app~!~App.Document~!~open~!~C:\\App\\app.exe,0\r\n";
  data.firewallText = "%InstallDir%\\app.exe;App;3;0\r\n8080;App port;1;0\r\n";
  data.driverText = "C:\\Windows\\INF\\oem12.inf\r\n";
  data.msiText = "\"C:\\App\\runtime.msi\",2\r\n";
  data.setRegistryMergeText(u"HKCU\\Software\\Caf\u00E9\r\nHKCU\\Software\\Caf\u00E9,Name,x,y,2\r\n");
  data.conditionalDeletions.push_back({"old*.dll", 2, "2.0", 8});
  data.conditionalDeletions.push_back({"install-only.tmp", 0, "", 4});
  // Flags 8 and 10 carry bit 8 and are written; 4 does not, so install-only.tmp is missing from
  // the expected text.
  data.conditionalDeletions.push_back({"|caf\xC3\xA9,x.txt", 4, "100", 10});
  return data;
}

TEST(UninstallDataWriter, LaysOutEveryPartInOrder) {
  // Item lines, then two empty lines before each section header; each uninstaller string id
  // appears with its text, or one empty line if unset; the last section ends without empty lines,
  // and the fifth auto-close field is not written.
  std::string expected =
      crlfLines({"C:\\App\\app.exe", "~C:\\App", "!HKLM\\Software\\App\\Path", "", "", "[Strings]",
                 "~10", "Some parts could not be removed:", "~15", "", "~20", "", "~30", "",
                 "~34", "", "~35", "", "~49", "", "~53", "Remove Caf\xC3\xA9 Pro?", "~55", "",
                 "~56", "", "~57", "", "~58", "", "~59", "", "~65", "", "~67", "", "~68", "",
                 "~69", "", "~70", "", "~71", "", "~74", "", "~79", "", "~80", "", "~99", "",
                 "~100", "", "~101", "", "~104", "", "~107", "", "~108", "", "~109", "",
                 "~110", "", "~111", "Uninstall", "~999", "Thank you.", "Goodbye.", "", "",
                 "[AutoClose]", "AppWindow,,App,0", "*Frame,\"App, \"\"main\"\"\",App Helper,2",
                 "", "", "[Associations]", ".app~!~App.Document~!~open~!~C:\\App\\app.exe,0",
                 "", "", "[Firewall]", "%InstallDir%\\app.exe;App;3;0", "8080;App port;1;0",
                 "", "", "[INF]", "C:\\Windows\\INF\\oem12.inf",
                 "", "", "[MSI]", "\"C:\\App\\runtime.msi\",2",
                 "", "", "[Registry2]", "HKCU\\Software\\Caf\xC3\xA9",
                 "HKCU\\Software\\Caf\xC3\xA9,Name,x,y,2",
                 "", "", "[ConditionalDelete]", "old*.dll,2,2.0,8",
                 "\"|caf\xC3\xA9,x.txt\",4,100,10"});
  EXPECT_EQ(writeUninstallData(everyPartRecorded()), expected);
}

TEST(UninstallDataWriter, WritesOnlyTheStringsWhenNothingElseWasRecorded) {
  UninstallData data;
  std::string file = writeUninstallData(data);
  // rfind with position 0 checks that the file starts with this text: with no items it opens with
  // the two empty lines and then [Strings].
  EXPECT_EQ(file.rfind("\r\n\r\n[Strings]\r\n~10\r\n\r\n~15\r\n", 0), 0u);
  EXPECT_NE(file.find("\r\n~111\r\n\r\n~999\r\n\r\n"), std::string::npos);
  // 8 is the length of "~999\r\n\r\n", so the file ends right after the empty final page text.
  EXPECT_EQ(file.size(), file.rfind("~999\r\n\r\n") + 8);
  for (const char* header : {kAutoCloseSection, kAssociationsSection, kFirewallSection,
                             kDriverSection, kMsiSection, kRegistryMergeSection,
                             kConditionalDeleteSection}) {
    EXPECT_EQ(file.find(header), std::string::npos) << header;
  }

  // Orders for installation time only are not the uninstaller's business.
  data.conditionalDeletions.push_back({"a.tmp", 0, "", 4});
  // 1 | 2 | 4 is 7, still without bit 8, so the file stays byte for byte the same.
  data.conditionalDeletions.push_back({"b.tmp", 0, "", 1 | 2 | 4});
  EXPECT_EQ(writeUninstallData(data), file);
}

TEST(UninstallDataWriter, TakesTheRunLanguageFromTheMessageTable) {
  MessageTable table;
  // Each id maps to a pair of texts, one per language.
  table.texts.resize(120, {u"", u""});
  table.texts[10] = {u"Failed:", u"Fehlgeschlagen:"};
  table.texts[111] = {u"Uninstall", u"Deinstallieren"};
  UninstallData data;
  // Run language 1 picks the second text of each pair.
  data.takeMessages(table, 1);
  EXPECT_EQ(data.message(10), u"Fehlgeschlagen:");
  EXPECT_EQ(data.message(111), u"Deinstallieren");
  EXPECT_EQ(data.message(0), u"");
  // An id beyond the 120 table rows gives empty text rather than failing.
  EXPECT_EQ(data.message(5000), u"");
}

TEST(UninstallDataPath, JoinsThePartsWithSingleBackslashes) {
  struct Case {
    std::u16string location;
    std::u16string subdir;
    std::u16string path;
  };
  // Location, subdirectory and the name "Uninstall.DAT" are joined with exactly one backslash
  // between parts; an empty subdirectory adds nothing, and backslashes already at a part's end or
  // start are not doubled.
  for (const Case& c : std::initializer_list<Case>{
           {u"C:\\Program Files\\App", u"uninstall", u"C:\\Program Files\\App\\uninstall\\Uninstall.DAT"},
           {u"C:\\Program Files\\App", u"", u"C:\\Program Files\\App\\Uninstall.DAT"},
           {u"C:\\Program Files\\App\\", u"", u"C:\\Program Files\\App\\Uninstall.DAT"},
           {u"C:\\App", u"Tools\\Uninstall", u"C:\\App\\Tools\\Uninstall\\Uninstall.DAT"},
           {u"C:\\App\\", u"\\Uninstall", u"C:\\App\\Uninstall\\Uninstall.DAT"},
       }) {
    EXPECT_EQ(uninstallDataPath(c.location, c.subdir), c.path);
  }
}

TEST(UninstallDataWriter, FailureTextNamesTheFileAndTheSystemError) {
  // Caption, a space, the path, CR LF, the system text, then CR LF twice.
  EXPECT_EQ(uninstallDataWriteFailureText(u"Could not write", u"C:\\App\\Uninstall.DAT",
                                          u"Access is denied."),
            u"Could not write C:\\App\\Uninstall.DAT\r\nAccess is denied.\r\n\r\n");
}

}  // namespace
}  // namespace tessaron
