// Reading the uninstall data file back: round trips through the writer, then the line and
// section rules on hand-written and damaged files.
#include <gtest/gtest.h>

#include "uninstall/uninstall_data.h"

namespace tessaron {
namespace {

using Lines = std::vector<std::string>;

// Fills every part of the record, writes it and reads the text back, so each part is checked
// against the same value it went in with.
TEST(UninstallDataRoundTrip, ReadsBackWhatTheInstallerWrote) {
  UninstallData written;
  written.items.recordItem("C:\\App\\app.exe", UninstallItemKind::File);
  // A wide path outside ASCII goes into the item list in marked form; fromMarkedText on that
  // second item line must give the exact UTF-16 path back.
  written.items.recordItemWide(u"C:\\App\\\u65E5\u672C\\caf\u00E9.txt", UninstallItemKind::File);
  written.items.recordItemWide(u"C:\\App\\\u65E5\u672C", UninstallItemKind::Folder);
  written.items.recordItem("HKLM\\Software\\App\\Path", UninstallItemKind::RegistryValue);
  written.items.recordItem("HKLM\\Software\\App", UninstallItemKind::RegistryKey);
  written.items.recordItem("HKLM\\Software\\App64", UninstallItemKind::RegistryKey64);
  written.setMessage(10, u"Some parts could not be removed:");
  // The empty line inside this message must come back, so an empty line alone cannot end a string
  // record on reading; only trailing empty lines are dropped, as the string record test shows.
  written.setMessage(53, u"Remove \u65E5\u672C Pro?\r\n\r\nAll its files will be deleted.");
  written.setMessage(107, u"Please close %s.");
  written.finalPageText = u"Thank you\r\nfor using Caf\u00E9.";
  written.autoCloseRules.push_back({"AppWindow", "", "App", 0, 0});
  // The second rule's title holds a comma, quotes and a line break, and its program has outer
  // blanks; the rules are compared whole after the trip, so quoting has to carry all of these past
  // the reader's trimming.
  written.autoCloseRules.push_back({"*Frame", "App, \"main\"\r\nsecond line", " App Helper ", 2, 0});
  written.autoCloseRules.push_back({"", "Tool", "Tool", 3, 0});
  // Fields are split at "~!~"; the second association has an empty fourth field, which reads back
  // as an empty string and does not drop the record.
  written.associationText = ".app~!~App.Document~!~open~!~C:\\App\\app.exe,0\r\n"
                            ".ap2~!~App.Doc2~!~edit~!~\r\n";
  written.firewallText = "%InstallDir%\\app.exe;App;3;0\r\n8080;App port;1;0\r\n";
  // The second driver line starts with the mark and UTF-8 bytes; driverLines keeps such lines as
  // the raw bytes, undecoded.
  written.driverText = "C:\\Windows\\INF\\oem12.inf\r\n|C:\\Caf\xC3\xA9\\d.inf\r\n";
  written.msiText = "\"C:\\App\\runtime.msi\",2\r\n";
  // The text is given in UTF-16, but registryMergeText holds UTF-8 bytes, and those bytes are what
  // the comparison after the trip looks at.
  written.setRegistryMergeText(u"HKCU\\Software\\Caf\u00E9\r\nHKCU\\Software\\Caf\u00E9,Name,x,y,2\r\n");
  // The last field decides whether an order is written: 8 and 10 (8 | 2) both carry bit 8 and come
  // back, while 4 lacks it and is left out.
  written.conditionalDeletions.push_back({"old*.dll", 2, "2.0", 8});
  written.conditionalDeletions.push_back({"install-only.tmp", 0, "", 4});
  // The pattern holds the mark, UTF-8, a comma and quotes, so the writer has to quote it for the
  // field split to read it back whole.
  written.conditionalDeletions.push_back({"|caf\xC3\xA9,\"x\".txt", 6, "100", 10});
  // Child folder first, then its parent; the order must be kept as given, and the percent sign,
  // parentheses and ampersand must pass unchanged.
  written.createdFolders = {u"C:\\Vendor 100% (R&D)\\\u00DCn\u00EFc\u00F8d\u00E9 \u6587\u4EF6", u"C:\\Vendor 100% (R&D)"};
  written.pathAddition = u"C:\\Vendor 100% (R&D)\\\u00DCn\u00EFc\u00F8d\u00E9 \u6587\u4EF6\\bin";

  // The reader sees only the text the writer produced, nothing of the record object it came from.
  UninstallData read = readUninstallData(writeUninstallData(written));

  EXPECT_EQ(read.items.lines(), written.items.lines());
  EXPECT_EQ(fromMarkedText(read.items.lines()[1]), u"C:\\App\\\u65E5\u672C\\caf\u00E9.txt");
  // Every uninstaller string id is compared, the ones never set included, so unset ids must read
  // back as empty text too.
  for (int id : kUninstallStringIds) EXPECT_EQ(read.message(id), written.message(id)) << id;
  EXPECT_EQ(read.finalPageText, written.finalPageText);
  EXPECT_EQ(read.autoCloseRules, written.autoCloseRules);
  std::vector<uint8_t> passes;
  // autoClosePhaseMask puts close methods 0 and 3 in the first pass and method 2 in the second.
  for (const AutoCloseRule& rule : read.autoCloseRules) passes.push_back(autoClosePhaseMask(rule));
  EXPECT_EQ(passes, (std::vector<uint8_t>{kAutoCloseFirstPass, kAutoCloseSecondPass, kAutoCloseFirstPass}));
  EXPECT_EQ(read.associations,
            (std::vector<AssociationRecord>{{".app", "App.Document", "open", "C:\\App\\app.exe,0"},
                                            {".ap2", "App.Doc2", "edit", ""}}));
  // Firewall, driver and MSI texts come back as their lines, split at CR LF, with no trailing
  // empty line.
  EXPECT_EQ(read.firewallLines, (Lines{"%InstallDir%\\app.exe;App;3;0", "8080;App port;1;0"}));
  EXPECT_EQ(read.driverLines, (Lines{"C:\\Windows\\INF\\oem12.inf", "|C:\\Caf\xC3\xA9\\d.inf"}));
  EXPECT_EQ(read.msiLines, (Lines{"\"C:\\App\\runtime.msi\",2"}));
  EXPECT_EQ(read.registryMergeText, written.registryMergeText);
  // Only the orders for uninstall time were written.
  EXPECT_EQ(read.conditionalDeletions,
            (std::vector<ConditionalDeletion>{written.conditionalDeletions[0],
                                              written.conditionalDeletions[2]}));
  EXPECT_EQ(read.createdFolders, written.createdFolders);
  EXPECT_EQ(read.pathAddition, written.pathAddition);
  // The uninstaller starts its own section texts empty.
  EXPECT_TRUE(read.associationText.empty() && read.firewallText.empty() &&
              read.driverText.empty() && read.msiText.empty());
}

// Plays through a partial uninstall: read, change, write again, read again, and checks what the
// second file still holds.
TEST(UninstallDataRoundTrip, TheUninstallersRewriteKeepsWhatIsLeftUnchanged) {
  UninstallData installed;
  installed.items.recordItem("C:\\App\\locked.dll", UninstallItemKind::File);
  installed.items.recordItem("C:\\App\\gone.dll", UninstallItemKind::File);
  installed.setMessage(58, u"Could not delete:");
  installed.finalPageText = u"Bye";
  installed.autoCloseRules.push_back({"AppWindow", "", "App", 2, 0});
  installed.associationText = ".app~!~App.Document~!~open~!~\r\n";
  installed.msiText = "a.msi,2\r\nb.msi,3\r\n";
  installed.setRegistryMergeText(u"\"HKCU\\Software\\Caf\u00E9\",\"multi\r\nline\",x,y,3\r\n");
  installed.conditionalDeletions.push_back({"old*.dll", 0, "", 8});
  std::string firstFile = writeUninstallData(installed);

  // What the uninstaller does with the loaded record before it writes it back: it takes the
  // items, records again the one file it could not delete, and keeps the failed MSI line.
  UninstallData loaded = readUninstallData(firstFile);
  // takeLines hands over both item lines and empties the list, so only what is recorded after it
  // reaches the rewritten file.
  Lines items = loaded.items.takeLines();
  EXPECT_EQ(items, (Lines{"C:\\App\\locked.dll", "C:\\App\\gone.dll"}));
  loaded.items.recordItem(items[0], UninstallItemKind::File);
  // msiLines[1] is "b.msi,3"; loaded.msiText started empty after reading, so this single line is
  // all the rewritten [MSI] section holds, and "a.msi,2" is gone.
  loaded.msiText = loaded.msiLines[1] + "\r\n";

  UninstallData rewritten = readUninstallData(writeUninstallData(loaded));
  EXPECT_EQ(rewritten.items.lines(), (Lines{"C:\\App\\locked.dll"}));
  EXPECT_EQ(rewritten.message(58), u"Could not delete:");
  EXPECT_EQ(rewritten.finalPageText, u"Bye");
  // Auto-close rules are written from the parsed list, which the loaded record still holds, so
  // they survive without being touched.
  EXPECT_EQ(rewritten.autoCloseRules, installed.autoCloseRules);
  // Associations are written from associationText, which reads back empty and was not refilled, so
  // the rewrite drops them.
  EXPECT_TRUE(rewritten.associations.empty());
  EXPECT_EQ(rewritten.msiLines, (Lines{"b.msi,3"}));
  // [Registry2] comes through as the same UTF-8 bytes, its quoted line break included.
  EXPECT_EQ(rewritten.registryMergeText, installed.registryMergeText);
  // The one deletion carries bit 8 in its last field, so it is written again both times.
  EXPECT_EQ(rewritten.conditionalDeletions, installed.conditionalDeletions);
}

// A file written before the creation record existed: nothing counts as created or added,
// and everything else reads as before.
TEST(UninstallDataReader, AFileWithoutTheCreationRecordCreatedNothing) {
  // Items, two empty lines, then the string and deletion sections, with no [CreatedFolders] or
  // [PathAddition] section at all.
  UninstallData data = readUninstallData(
      "C:\\App\\app.exe\r\n\r\n\r\n[Strings]\r\n~58\r\nCould not delete:\r\n\r\n\r\n"
      "[ConditionalDelete]\r\nold*.dll,0,,8\r\n");
  EXPECT_TRUE(data.createdFolders.empty());
  EXPECT_TRUE(data.pathAddition.empty());
  EXPECT_EQ(data.items.lines(), (Lines{"C:\\App\\app.exe"}));
  // The string section before it does not disturb the deletion section, whose single order is
  // still read.
  EXPECT_EQ(data.conditionalDeletions.size(), 1u);
  // Without a record nothing is written for it either.
  std::string rewritten = writeUninstallData(data);
  EXPECT_EQ(rewritten.find("[CreatedFolders]"), std::string::npos);
  EXPECT_EQ(rewritten.find("[PathAddition]"), std::string::npos);
  // Unmarked paths in the record are read in the ANSI code page, like the items.
  UninstallData ansi = readUninstallData("[CreatedFolders]\r\nC:\\Caf\xE9\r\n\r\n[PathAddition]\r\nC:\\Caf\xE9\r\n");
  EXPECT_EQ(ansi.createdFolders, std::vector<std::u16string>{u"C:\\Caf\u00E9"});
  EXPECT_EQ(ansi.pathAddition, u"C:\\Caf\u00E9");
  // A marked text with nothing after the mark names no folder (and would not survive a rewrite).
  EXPECT_TRUE(readUninstallData("[CreatedFolders]\r\n|\r\n").createdFolders.empty());
  // Blanks inside the mark are trimmed as a line's own are, so a rewrite reads back the same.
  UninstallData blanks = readUninstallData("[CreatedFolders]\r\n| C:\\A \r\n[PathAddition]\r\n|\tC:\\B\r\n");
  EXPECT_EQ(blanks.createdFolders, std::vector<std::u16string>{u"C:\\A"});
  EXPECT_EQ(blanks.pathAddition, u"C:\\B");
}

TEST(UninstallDataReader, SplitsLinesAtAnyLineBreakAndTrimsThem) {
  // CR LF, a lone LF and a lone CR each end a line, and the last line needs no break at all; lines
  // that trim to nothing, such as a lone tab, are dropped, and blanks around a section header do
  // not stop it being one.
  UninstallData data = readUninstallData(
      "  C:\\a.txt\t\r\nC:\\b.txt\nC:\\c.txt\r\r\n\t\n~C:\\dir \r\n"
      "  [INF]  \nC:\\x.inf\rC:\\y.inf");
  EXPECT_EQ(data.items.lines(), (Lines{"C:\\a.txt", "C:\\b.txt", "C:\\c.txt", "~C:\\dir"}));
  EXPECT_EQ(data.driverLines, (Lines{"C:\\x.inf", "C:\\y.inf"}));
}

TEST(UninstallDataReader, AFileWithoutSectionsIsAPureItemList) {
  // Header names are matched with their letter case, so "[strings]" is no section; it and "~10"
  // stay items and message 10 stays empty.
  UninstallData data = readUninstallData("C:\\a.txt\r\n^HKLM\\Software\\A\r\n[strings]\r\n~10\r\n");
  EXPECT_EQ(data.items.lines(), (Lines{"C:\\a.txt", "^HKLM\\Software\\A", "[strings]", "~10"}));
  EXPECT_EQ(data.message(10), u"");

  // With no string section at all the message table stays empty, not filled with empty texts.
  UninstallData empty = readUninstallData("");
  EXPECT_TRUE(empty.items.lines().empty());
  EXPECT_TRUE(empty.messages.empty());
}

TEST(UninstallDataReader, TakesStringRecordsInRangeWithTheirLines) {
  // Ids 1 to 1000 are kept; 0, 1001, negative, non-numeric and overflowing ids are skipped
  // together with every line up to the next "~" record, and "~999" fills finalPageText, not
  // message 999.
  UninstallData data = readUninstallData(
      "[Strings]\r\n"
      "~0\r\nzero\r\n"
      "~1\r\n   first line  \r\n\r\n   second line\r\n\r\n"
      "~1001\r\ntoo high\r\nstill skipped\r\n"
      "~1000\r\nhighest\r\n"
      "~-5\r\nnegative\r\n"
      "~abc\r\nnot a number\r\n"
      "~99999999999999999999\r\nhuge\r\n"
      "~999\r\n\r\n  final page  \r\n"
      "~74\r\nReboot now?\r\n"
      "~74\r\nRestart now?\r\n"
      "~20\r\nCaf\xC3\xA9\r\n"
      "~30\r\n"
      "[MSI]\r\na.msi,2\r\n");
  EXPECT_EQ(data.message(0), u"");
  // Leading blanks of each line and trailing empty lines are cut, while the empty line between the
  // two text lines stays as CR LF CR LF.
  EXPECT_EQ(data.message(1), u"first line\r\n\r\nsecond line");
  EXPECT_EQ(data.message(1000), u"highest");
  // With id 1000 taken the table holds 1001 entries, indices 0 to 1000.
  EXPECT_EQ(data.messages.size(), 1001u);
  // The empty line right after "~999" and the blanks around the text are dropped.
  EXPECT_EQ(data.finalPageText, u"final page");
  EXPECT_EQ(data.message(999), u"");
  // Of two records for id 74, the later one wins.
  EXPECT_EQ(data.message(74), u"Restart now?");
  // String texts are read as UTF-8, so C3 A9 becomes U+00E9.
  EXPECT_EQ(data.message(20), u"Caf\u00E9");
  // A record cut short by the next section header gives an empty text, and that header still opens
  // [MSI].
  EXPECT_EQ(data.message(30), u"");
  EXPECT_EQ(data.msiLines, (Lines{"a.msi,2"}));
  // No text of a skipped record may have landed in any message, either appended or on its own.
  for (const std::u16string& text : data.messages) {
    for (const char16_t* skipped : {u"zero", u"too high", u"still skipped", u"negative",
                                    u"not a number", u"huge"}) {
      EXPECT_EQ(text.find(skipped), std::u16string::npos) << "kept: " << utf16ToUtf8(text);
    }
  }
}

TEST(UninstallDataReader, KeepsOnlyWellFormedAutoCloseAndDeletionLines) {
  // An auto-close line needs exactly four fields with a numeric close method, and 256 is refused;
  // a quoted field may hold a comma. A deletion line needs four fields, with numbers in the second
  // and in a non-empty fourth.
  UninstallData data = readUninstallData(
      "[AutoClose]\r\n"
      "Cls,Title,Prog,1\r\n"
      "Cls,Title,Prog\r\n"             // three fields
      "Cls,Title,Prog,1,extra\r\n"     // five fields
      "Cls,Title,Prog,two\r\n"         // a close method that is no number
      "Cls,Title,Prog,256\r\n"
      "\"Quoted, class\",,Prog,2\r\n"
      "[ConditionalDelete]\r\n"
      "a.dll,1,1.0,8\r\n"
      "b.dll,1,1.0,8,extra\r\n"
      "c.dll,1,1.0\r\n"
      "d.dll,x,1.0,8\r\n"
      "e.dll,1,1.0,\r\n"
      "f.dll,0,,9\r\n");
  // Read rules have 0 in their fifth member, since the line carries only four fields.
  EXPECT_EQ(data.autoCloseRules, (std::vector<AutoCloseRule>{{"Cls", "Title", "Prog", 1, 0},
                                                             {"Quoted, class", "", "Prog", 2, 0}}));
  // f.dll keeps its empty version field; only the numeric fields must parse.
  EXPECT_EQ(data.conditionalDeletions,
            (std::vector<ConditionalDeletion>{{"a.dll", 1, "1.0", 8}, {"f.dll", 0, "", 9}}));
}

TEST(UninstallDataReader, DropsAssociationsWithABlankKeyField) {
  // A line needs at least three "~!~"-separated fields, the first three non-blank after trimming;
  // the icon field may be missing and then reads as empty.
  UninstallData data = readUninstallData(
      "[Associations]\r\n"
      ".app~!~App.Doc~!~open~!~icon.ico\r\n"
      "~!~App.Doc~!~open~!~icon.ico\r\n"
      ".app~!~   ~!~open~!~icon.ico\r\n"
      ".app~!~App.Doc~!~~!~icon.ico\r\n"
      ".app~!~App.Doc\r\n"
      ".txt~!~Txt.Doc~!~print\r\n");
  EXPECT_EQ(data.associations,
            (std::vector<AssociationRecord>{{".app", "App.Doc", "open", "icon.ico"},
                                            {".txt", "Txt.Doc", "print", ""}}));
}

TEST(UninstallDataReader, AnUnclosedQuoteEndsAtTheNextSection) {
  // The unclosed quote runs over the line break and takes the next auto-close line into the same
  // field, so no rule is kept, but it stops at the next section header, which opens normally.
  UninstallData data = readUninstallData(
      "[AutoClose]\r\n"
      "\"never closed,Title,Prog,0\r\n"
      "Cls,Title,Prog,0\r\n"
      "[ConditionalDelete]\r\n"
      "a.dll,0,,8\r\n"
      "[Registry2]\r\n"
      "\"HKCU\\Software\\A\r\n");
  EXPECT_TRUE(data.autoCloseRules.empty());
  EXPECT_EQ(data.conditionalDeletions, (std::vector<ConditionalDeletion>{{"a.dll", 0, "", 8}}));
  // [Registry2] is kept as raw text, the unclosed quote and the final CR LF included.
  EXPECT_EQ(data.registryMergeText, "\"HKCU\\Software\\A\r\n");
}

}  // namespace
}  // namespace tessaron
