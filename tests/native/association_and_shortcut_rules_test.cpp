// The text rules of associations (which ProgId, what the uninstaller puts back) and of
// shortcuts (link names, working folders, retargeting arguments, commands, application ids).
#include <gtest/gtest.h>

#include "core/text.h"
#include "engine/shortcut_rules.h"
#include "format/file_association_rules.h"

namespace tessaron {
namespace {

// associationExtension trims surrounding blanks and adds the leading dot only when it is missing,
// and an empty extension stays empty rather than becoming ".". associationVerbs splits at commas,
// trims each verb and drops empty entries, so ",," adds nothing. The record line joins its four
// fields with "~!~" and ends in CR LF.
TEST(AssociationRules, ExtensionsAndVerbs) {
  EXPECT_EQ(associationExtension(u"txt"), u".txt");
  EXPECT_EQ(associationExtension(u" .txt "), u".txt");
  EXPECT_EQ(associationExtension(u""), u"");
  EXPECT_EQ(associationVerbs(u"open, print,,edit "), (std::vector<std::u16string>{u"open", u"print", u"edit"}));
  EXPECT_EQ(associationRecordLine(u".txt", u"Tess.Text", u"open", u"C:\\P\\a.ico,0"),
            u".txt~!~Tess.Text~!~open~!~C:\\P\\a.ico,0\r\n");
}

// Each row pairs a ProgId, a mode and the ProgId already on the extension with the expected
// decision. A leading "!" means: take the current ProgId when there is one, otherwise the named
// one without the "!". Mode 2 never writes the extension's default. An empty ProgId with nothing
// current gives NoLabel.
TEST(AssociationRules, WhichProgIdAndWhetherTheExtensionIsTakenOver) {
  struct Case {
    const char* situation;
    std::u16string progId;
    uint32_t mode;
    std::u16string current;
    ProgIdOutcome outcome;
    std::u16string used;
    bool derived;
    bool writesDefault;
  };
  const Case cases[] = {
      {"own ProgId takes over", u"Tess.Text", 0, u"txtfile", ProgIdOutcome::Use, u"Tess.Text", false, true},
      {"own ProgId, open-with only", u"Tess.Text", 2, u"txtfile", ProgIdOutcome::Use, u"Tess.Text", false, false},
      {"empty ProgId uses the current one", u"", 0, u"txtfile", ProgIdOutcome::Use, u"txtfile", true, false},
      {"empty ProgId without a current one", u"", 1, u"", ProgIdOutcome::NoLabel, u"", false, false},
      {"! uses the current one", u"!Tess.Text", 0, u"txtfile", ProgIdOutcome::Use, u"txtfile", true, false},
      {"! without a current one is the product's", u"!Tess.Text", 1, u"", ProgIdOutcome::Use, u"Tess.Text", false,
       true},
      {"! in open-with mode never writes the default", u"!Tess.Text", 2, u"", ProgIdOutcome::Use, u"Tess.Text",
       false, false},
      {"! in open-with mode finds the current one", u"!Tess.Text", 2, u"txtfile", ProgIdOutcome::Use, u"txtfile",
       true, false},
  };
  // The other fields are compared only for Use, because the NoLabel rows carry no ProgId to check.
  for (const Case& c : cases) {
    ProgIdDecision d = decideProgId(c.progId, c.mode, c.current);
    EXPECT_EQ(d.outcome, c.outcome) << c.situation;
    if (d.outcome != ProgIdOutcome::Use) continue;
    EXPECT_EQ(d.progId, c.used) << c.situation;
    EXPECT_EQ(d.derived, c.derived) << c.situation;
    EXPECT_EQ(d.writesExtensionDefault, c.writesDefault) << c.situation;
  }
  // The extension's own ProgId is its default already: it is not listed under "Open with".
  EXPECT_FALSE(listsInOpenWith(decideProgId(u"!X", 0, u"txtfile"), 0, u"open"));
  // In mode 0 only the open verb is listed, and it is matched without regard to case, so "Open"
  // passes and "print" does not. In mode 2, "print" is listed as well.
  EXPECT_TRUE(listsInOpenWith(decideProgId(u"Tess.Text", 0, u"txtfile"), 0, u"Open"));
  EXPECT_FALSE(listsInOpenWith(decideProgId(u"Tess.Text", 0, u"txtfile"), 0, u"print"));
  EXPECT_TRUE(listsInOpenWith(decideProgId(u"Tess.Text", 2, u"txtfile"), 2, u"print"));
}

// The third argument says whether the value is already the product's. A backup is recorded only
// when it is false, so a reinstall never replaces the first backup with the product's own text.
TEST(AssociationRules, BackupKeepsThePreProductTextThroughReinstalls) {
  // First installation over another program's text: kept, then overwritten.
  DefaultValueWrite first = planDefaultValueWrite(u"OtherProg.txt", u"Tess.Text", false);
  // The plan writes the new value and keeps the other program's text as the backup.
  EXPECT_TRUE(first.write);
  EXPECT_EQ(first.backup, u"OtherProg.txt");
  // Nothing there before: an empty backup says the value is the product's.
  EXPECT_EQ(planDefaultValueWrite(u"", u"Tess.Text", false).backup, u"");
  // A reinstall finds its own text: nothing changes, the first backup stays.
  EXPECT_FALSE(planDefaultValueWrite(u"Tess.Text", u"Tess.Text", true).write);
  // A newer command over the product's older one: written, the original backup kept.
  DefaultValueWrite newer = planDefaultValueWrite(u"old.exe \"%1\"", u"new.exe \"%1\"", true);
  // The optional backup is empty, not an empty string, so the backup from the first installation
  // is left as it was.
  EXPECT_TRUE(newer.write);
  EXPECT_FALSE(newer.backup.has_value());
}

// An absent backup means the value was never the product's, so it is left alone. An empty backup
// means the product created the value, so it is deleted. A value changed since by another program
// only loses its backup. Without an own text to compare (the command case), the backup is restored
// without checking the current value.
TEST(AssociationRules, UndoTouchesOnlyWhatTheBackupProves) {
  struct Case {
    const char* situation;
    std::optional<std::u16string_view> backup;
    std::u16string current;
    std::optional<std::u16string_view> own;
    DefaultValueUndo undo;
  };
  const Case cases[] = {
      {"no backup: never the product's", std::nullopt, u"OtherProg.txt", u"OtherProg.txt", DefaultValueUndo::Leave},
      {"backup text is put back", u"OtherProg.txt", u"Tess.Text", u"Tess.Text", DefaultValueUndo::Restore},
      {"empty backup: the product made it", u"", u"Tess.Text", u"Tess.Text", DefaultValueUndo::Delete},
      {"taken over since by another program", u"OtherProg.txt", u"Third.txt", u"Tess.Text",
       DefaultValueUndo::DropBackupOnly},
      {"a command is put back unguarded", u"notepad.exe %1", u"app.exe %1", std::nullopt, DefaultValueUndo::Restore},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(planDefaultValueUndo(c.backup, c.current, c.own), c.undo) << c.situation;
  }
}

// ".LNK" is appended unless the name already ends in ".lnk" in any letter case. "App.lnk2" does
// not end in ".lnk", so it gains the suffix.
TEST(ShortcutRules, LinkNamesWorkingFoldersAndCaptions) {
  EXPECT_EQ(linkFilePath(u"C:\\D\\App"), u"C:\\D\\App.LNK");
  EXPECT_EQ(linkFilePath(u"C:\\D\\App.lnk"), u"C:\\D\\App.lnk");
  EXPECT_EQ(linkFilePath(u"C:\\D\\App.LnK"), u"C:\\D\\App.LnK");
  EXPECT_EQ(linkFilePath(u"C:\\D\\App.lnk2"), u"C:\\D\\App.lnk2.LNK");

  // Values are trimmed and lose a trailing backslash, except a drive root, which keeps one. A bare
  // "C:" becomes "C:\". A share path loses its trailing backslash like any other folder.
  const std::pair<std::u16string, std::u16string> folders[] = {
      {u" C:\\Work\\ ", u"C:\\Work"}, {u"C:", u"C:\\"}, {u"C:\\", u"C:\\"}, {u"", u""}, {u"\\\\srv\\share\\", u"\\\\srv\\share"}};
  for (const auto& [given, stored] : folders) EXPECT_EQ(linkWorkingFolder(given), stored) << utf16ToUtf8(given);

  // The caption folder is everything before the last backslash, and a caption with no backslash
  // has no folder.
  EXPECT_EQ(captionFolder(u"Tools\\Name"), u"Tools");
  EXPECT_EQ(captionFolder(u"A\\B\\Name"), u"A\\B");
  EXPECT_EQ(captionFolder(u"Name"), u"");
}

TEST(ShortcutRules, ArgumentsAndCommandsThatNameTheProgram) {
  // Retargeting needs a "~" followed by a quoted path. The rest, trimmed at both ends, becomes the
  // arguments; a missing "~" or an unquoted path gives nullopt.
  std::optional<RetargetedArguments> r = retargetedArguments(u"~\"C:\\Other\\tool.exe\"  /x \"y\" ");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->target, u"C:\\Other\\tool.exe");
  EXPECT_EQ(r->arguments, u"/x \"y\"");
  EXPECT_FALSE(retargetedArguments(u"\"C:\\x.exe\" /y"));
  EXPECT_FALSE(retargetedArguments(u"~C:\\x.exe"));

  struct Case {
    std::u16string command;
    bool splitAtBlank;
    std::u16string program;
    std::u16string arguments;
  };
  // A quoted program ends at its closing quote. Unquoted text is all program when splitAtBlank is
  // false, even with spaces, and splits at the first blank when it is true.
  const Case cases[] = {
      {u"\"C:\\Program Files\\A\\a.exe\" -x", false, u"C:\\Program Files\\A\\a.exe", u"-x"},
      {u"C:\\Program Files\\A\\a.exe", false, u"C:\\Program Files\\A\\a.exe", u""},
      {u"E:\\App\\run.exe /portable", true, u"E:\\App\\run.exe", u"/portable"},
      {u"\"E:\\My App\\run.exe\"", true, u"E:\\My App\\run.exe", u""},
  };
  for (const Case& c : cases) {
    ProgramAndArguments parts = splitShortcutCommand(c.command, c.splitAtBlank);
    EXPECT_EQ(parts.program, c.program) << utf16ToUtf8(c.command);
    EXPECT_EQ(parts.arguments, c.arguments) << utf16ToUtf8(c.command);
  }
}

TEST(ShortcutRules, AppIdsRoundTripByCaption) {
  std::map<std::u16string, std::u16string> ids = {{u"Tools\\Näme", u"Tessaron.App"}, {u"Other", u"Co.Other.1"}};
  EXPECT_EQ(readShortcutAppIds(writeShortcutAppIds(ids)), ids);
  EXPECT_TRUE(readShortcutAppIds(u"no tab here\r\n\tno caption\r\n").empty());
}

}  // namespace
}  // namespace tessaron
