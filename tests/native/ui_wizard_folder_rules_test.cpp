/*
 * Checks the rules behind the wizard's folder and Start-menu pages without touching the disk.
 * Typed folder text is tidied and judged on its own by folderTextProblem, while
 * folderMachineProblem judges it against a FolderFacts snapshot of the machine; each returns a
 * message number, or 0 when nothing is wrong. Table cases each break one rule, and some also break
 * later rules to show which problem is reported first. The helpers for roots, containment, problem
 * texts and byte sizes are tested alongside.
 */
#include <gtest/gtest.h>

#include "core/text.h"
#include "ui/wizard_folder_rules.h"

namespace tessaron {
namespace {

TEST(WizardStartMenuName, AcceptsSubFoldersAndRefusesWhatCannotBeAFolderName) {
  struct Case {
    std::u16string name;
    bool accepted;
  };
  // Backslashes may separate sub-folders and one may end the name, but a leading or doubled
  // backslash is refused, as are the characters : / " < > | * ? ;.
  const Case cases[] = {
      {u"Tools\\Sub", true},
      {u"Tools", true},
      {u"", true},  // no Start-menu folder of its own
      {u"Tools\\Sub\\", true},
      {u"My Product 2.0", true},
      {u"\\Tools", false},
      {u"Tools\\\\Sub", false},
      {u"A:B", false},
      {u"A/B", false},
      {u"A\"B", false},
      {u"A<B", false},
      {u"A>B", false},
      {u"A|B", false},
      {u"A*", false},
      {u"A?", false},
      {u"A;B", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isAcceptableStartMenuName(c.name), c.accepted) << utf16ToUtf8(c.name);
  }
}

TEST(WizardFolderText, TidyingDropsBlanksAndTrailingBackslashesButKeepsADriveRoot) {
  // Surrounding blanks and all trailing backslashes go, except that a drive root keeps its one
  // backslash; a share keeps none.
  EXPECT_EQ(tidyFolderText(u"  C:\\Program Files\\Hello\\\\ "), u"C:\\Program Files\\Hello");
  EXPECT_EQ(tidyFolderText(u"C:\\"), u"C:\\");
  EXPECT_EQ(tidyFolderText(u"C:\\\\"), u"C:\\");
  EXPECT_EQ(tidyFolderText(u"\\\\server\\share\\"), u"\\\\server\\share");
  // Blank text tidies to an empty string.
  EXPECT_EQ(tidyFolderText(u"   "), u"");
}

TEST(WizardFolderText, ReportsTheFirstProblemOfTheTextAlone) {
  struct Case {
    std::u16string folder;
    int problem;
  };
  // A path of 3 + 256 = 259 characters passes, and one of 260 is too long. A colon after the
  // drive, a doubled backslash, a .. component, a tab, a relative form or a bare server name makes
  // the text not a path, and a bare drive or share root is refused as a root.
  const Case cases[] = {
      {u"C:\\Program Files\\Hello", 0},
      {u"d:\\x", 0},
      {u"\\\\server\\share\\Hello", 0},
      {u"", kFolderMissingMessage},
      {u"C:\\" + std::u16string(257, u'a'), kPathTooLongMessage},
      {u"C:\\" + std::u16string(256, u'a'), 0},  // 259 characters: the field's limit
      {u"C:\\Hello*", kForbiddenCharactersMessage},
      {u"C:\\He?llo", kForbiddenCharactersMessage},
      {u"C:/Hello", kForbiddenCharactersMessage},
      {u"C:\\a\"b", kForbiddenCharactersMessage},
      {u"C:\\a<b>", kForbiddenCharactersMessage},
      {u"C:\\a|b", kForbiddenCharactersMessage},
      {u"Hello", kFolderNotAPathMessage},
      {u"\\Hello", kFolderNotAPathMessage},
      {u"C:Hello", kFolderNotAPathMessage},  // relative to the drive's current folder
      {u"1:\\Hello", kFolderNotAPathMessage},
      {u"C:\\a:b", kFolderNotAPathMessage},
      {u"C:\\a\\\\b", kFolderNotAPathMessage},
      {u"C:\\a\\..\\b", kFolderNotAPathMessage},
      {u"C:\\a\tb", kFolderNotAPathMessage},
      {u"\\\\server", kFolderNotAPathMessage},
      {u"C:\\", kDriveRootMessage},
      {u"\\\\server\\share", kDriveRootMessage},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(folderTextProblem(c.folder), c.problem) << utf16ToUtf8(c.folder);
  }
}

TEST(WizardFolderText, RootsOfDrivesAndShares) {
  // A root always ends in a backslash, even for a share written without one; text that is neither
  // a drive path nor a share has no root.
  EXPECT_EQ(folderRoot(u"C:\\Program Files\\Hello"), u"C:\\");
  EXPECT_EQ(folderRoot(u"\\\\server\\share\\Hello"), u"\\\\server\\share\\");
  EXPECT_EQ(folderRoot(u"\\\\server\\share"), u"\\\\server\\share\\");
  EXPECT_EQ(folderRoot(u"Hello"), u"");
  // driveRootOfText knows only letter drives, with or without the backslash after the colon.
  EXPECT_EQ(driveRootOfText(u"e:\\x"), u"e:\\");
  EXPECT_EQ(driveRootOfText(u"e:"), u"e:\\");
  EXPECT_EQ(driveRootOfText(u"\\\\server\\share"), u"");
  EXPECT_EQ(driveRootOfText(u"x"), u"");
}

TEST(WizardFolderText, WithinComparesWholeComponentsRegardlessOfCase) {
  // Containment ignores case and a trailing backslash on the outer folder, and a folder counts as
  // within itself.
  EXPECT_TRUE(isFolderWithin(u"C:\\Windows\\Temp\\x", u"c:\\windows"));
  EXPECT_TRUE(isFolderWithin(u"C:\\Windows", u"C:\\Windows\\"));
  // A shared prefix is not enough: WindowsApps is not inside Windows.
  EXPECT_FALSE(isFolderWithin(u"C:\\WindowsApps", u"C:\\Windows"));
  EXPECT_FALSE(isFolderWithin(u"C:\\Win", u"C:\\Windows"));
  EXPECT_TRUE(isFolderWithin(u"C:\\x", u"C:\\"));
}

// A folder that passes every check; each case below breaks one fact.
FolderFacts usableFacts() {
  FolderFacts facts;
  // Program Files is listed as a system folder, yet the "usable" case below shows that folders
  // beneath it are accepted.
  facts.systemFolders = {u"C:\\windows", u"C:\\windows\\system32", u"C:\\Program Files"};
  facts.windowsFolder = u"C:\\windows";
  facts.freeBytes = 10'000'000;
  facts.requiredBytes = 1'000'000;
  return facts;
}

TEST(WizardFolderMachine, ReportsTheFirstProblemInOrder) {
  struct Case {
    const char* what;
    std::u16string folder;
    void (*change)(FolderFacts&);
    int problem;
  };
  // Cases that break an earlier rule also clear writable, so the expectation shows that the
  // earlier problem is reported. A system folder is refused only as itself, while anything below
  // the Windows folder is unusable. Exactly enough free space passes, one byte less fails, and
  // unknown free space is no problem.
  const Case cases[] = {
      {"usable", u"C:\\Program Files\\Hello", [](FolderFacts&) {}, 0},
      {"free space unknown", u"C:\\Hello", [](FolderFacts& f) { f.freeBytes.reset(); }, 0},
      {"exactly enough space", u"C:\\Hello", [](FolderFacts& f) { f.freeBytes = f.requiredBytes; }, 0},
      {"drive missing", u"Q:\\Hello", [](FolderFacts& f) { f.rootAvailable = false; f.writable = false; },
       kDriveUnavailableMessage},
      {"file in the way", u"C:\\Hello", [](FolderFacts& f) { f.fileInTheWay = true; f.writable = false; },
       kFileInTheWayMessage},
      {"program files itself", u"c:\\program files", [](FolderFacts&) {}, kSystemFolderMessage},
      {"windows itself", u"C:\\Windows", [](FolderFacts&) {}, kSystemFolderMessage},
      {"inside windows", u"C:\\Windows\\Hello", [](FolderFacts&) {}, kFolderUnusableMessage},
      {"too little space", u"C:\\Hello", [](FolderFacts& f) { f.freeBytes = f.requiredBytes - 1; },
       kNotEnoughSpaceMessage},
      {"existing, read-only", u"C:\\Hello", [](FolderFacts& f) { f.exists = true; f.writable = false; },
       kNotWritableMessage},
      {"cannot be created", u"C:\\Hello", [](FolderFacts& f) { f.writable = false; }, kCannotCreateMessage},
  };
  for (const Case& c : cases) {
    FolderFacts facts = usableFacts();
    // Each case starts from fresh usable facts, so no change carries into the next case.
    c.change(facts);
    EXPECT_EQ(folderMachineProblem(c.folder, facts), c.problem) << c.what;
  }
}

TEST(WizardFolderMachine, OnlyACreationFailureCarriesTheFolderAndTheReason) {
  // Only kCannotCreateMessage appends the folder after a space and the reason after CR LF; the
  // other messages drop both.
  EXPECT_EQ(folderProblemText(kCannotCreateMessage, u"Could not create the folder", u"C:\\X", u"Access denied."),
            u"Could not create the folder C:\\X\r\nAccess denied.");
  EXPECT_EQ(folderProblemText(kNotWritableMessage, u"Cannot write here.", u"C:\\X", u"Access denied."),
            u"Cannot write here.");
}

TEST(WizardDiskSpace, SizesInBinaryMultiplesWithTwoDecimals) {
  struct Case {
    uint64_t bytes;
    std::u16string text;
  };
  // Below 1024 the count is shown in bytes, and above it in the largest unit reached before
  // rounding, with two decimals. So 3407872 / 1048576 = 3.25 MB, and 1048575 bytes (1023.999 KB)
  // shows as 1024.00 KB. TB is the largest unit, so 2048 TB stays TB.
  const Case cases[] = {
      {0, u"0 bytes"},
      {1023, u"1023 bytes"},
      {1024, u"1.00 KB"},
      {1536, u"1.50 KB"},
      {1024 * 1024 - 1, u"1024.00 KB"},  // rounding does not change the unit
      {1024 * 1024, u"1.00 MB"},
      {3407872, u"3.25 MB"},
      {uint64_t(5) << 30, u"5.00 GB"},
      {uint64_t(3) << 40, u"3.00 TB"},
      {uint64_t(2048) << 40, u"2048.00 TB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatByteSize(c.bytes), c.text) << c.bytes;
  }
  // The label and the size are joined by one space.
  EXPECT_EQ(diskSpaceLine(u"Space required:", 1536), u"Space required: 1.50 KB");
}

}  // namespace
}  // namespace tessaron
