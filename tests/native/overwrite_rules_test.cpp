/*
 * Checks two pieces of install logic: comparing stored file times, and deciding whether a file
 * being installed may replace the one already at its target. compareFileTimes returns -1, 0 or 1,
 * and decideOverwrite turns an OverwriteFacts record into an OverwriteDecision. Each
 * ModesAndKindRules row fills one OverwriteFacts and checks three outputs: the write flag, the log
 * line that starts with the target path, and whether a skipped target is recorded. The cases show
 * the overwrite mode being checked first, then the rule for the destination kind, which for
 * versioned kinds compares versions and then dates.
 */
#include <gtest/gtest.h>

#include "core/text.h"
#include "engine/file_time_rules.h"
#include "engine/overwrite_rules.h"

namespace tessaron {
namespace {

// Fields go in the order year, month, day, hour, minute, second; below, a year, month and day of 0
// serve as a missing date and an hour of -1 as a missing time.
StoredTime at(int year, int month, int day, int hour, int minute, int second) {
  return StoredTime{year, month, day, hour, minute, second};
}

// One second of difference either way compares equal, and two seconds decide. For example,
// 11:59:59 against 12:00:00 gives 0, but 11:59:58 gives -1. A missing date or time sorts after a
// present one, and two missing ones are equal.
TEST(FileTimes, CompareWithOneSecondOfSlackAndMissingPartsLater) {
  struct Case {
    StoredTime a, b;
    int expected;
  };
  const StoredTime noon = at(2024, 5, 17, 12, 0, 0);
  const StoredTime noDate = at(0, 0, 0, 12, 0, 0);
  const StoredTime noTime = at(2024, 5, 17, -1, 0, 0);
  // The fifth case is one second apart but still gives -1, so the slack only applies once the
  // dates match.
  const Case cases[] = {
      {noon, noon, 0},
      {at(2024, 5, 17, 12, 0, 1), noon, 0},   // one second apart: equal
      {at(2024, 5, 17, 11, 59, 59), noon, 0},
      {at(2024, 5, 17, 12, 0, 2), noon, 1},   // two seconds apart: later
      {at(2024, 5, 17, 11, 59, 58), noon, -1},
      {at(2024, 5, 16, 23, 59, 59), at(2024, 5, 17, 0, 0, 0), -1},  // the date decides first
      {at(2023, 12, 31, 0, 0, 0), noon, -1},
      {noDate, noon, 1},
      {noon, noDate, -1},
      {noTime, noon, 1},
      {noTime, noTime, 0},
      {at(0, 0, 0, -1, 0, 0), at(0, 0, 0, -1, 0, 0), 0},
  };
  // Printing the index shows which table entry failed.
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(compareFileTimes(cases[i].a, cases[i].b), cases[i].expected) << "case " << i;
  }
  // Every field after the year is padded to two digits, with slashes in the date and colons in the
  // time.
  EXPECT_EQ(formatFileTime(at(2024, 5, 7, 9, 3, 1)), u"2024/05/07 09:03:01");
}

TEST(OverwriteRules, NormalisesResourceVersionTexts) {
  // Whitespace around each part, including tabs and the line end, is dropped, and each comma
  // becomes a dot.
  EXPECT_EQ(normalizedFileVersion(u" 6, 1,7601 ,\t17514\r\n"), u"6.1.7601.17514");
}

// Kinds 0, 5 and 9 to 12 give true with false as the second argument, and kinds 4, 6, 7 and 8 give
// false even with true. Kind 1 alone follows the flag.
TEST(OverwriteRules, RemovedOnUninstallByKind) {
  for (uint32_t kind : {0u, 5u, 9u, 10u, 11u, 12u}) EXPECT_TRUE(isRemovedOnUninstall(kind, false)) << kind;
  for (uint32_t kind : {4u, 6u, 7u, 8u}) EXPECT_FALSE(isRemovedOnUninstall(kind, true)) << kind;
  EXPECT_FALSE(isRemovedOnUninstall(1, false));
  EXPECT_TRUE(isRemovedOnUninstall(1, true));
}

// Inputs come first and expected outputs after; log is what should follow the target path in
// logLine, with nullptr meaning an empty line.
struct Row {
  const char* what;
  uint32_t kind;
  uint32_t mode;
  bool exists;
  std::optional<StoredTime> existingTime;
  const char16_t* newVersion;
  const char16_t* existingVersion;
  bool keep;
  // expected
  bool write;
  const char16_t* log;  // after the target path; nullptr for no line
  bool record;
};

TEST(OverwriteRules, ModesAndKindRules) {
  // stored is the newTime of every row, so the other times are named by how they relate to it.
  const StoredTime stored = at(2024, 5, 17, 12, 0, 0);
  const StoredTime older = at(2024, 5, 17, 11, 0, 0);
  const StoredTime newer = at(2024, 5, 18, 12, 0, 0);
  const StoredTime oneSecondNewer = at(2024, 5, 17, 12, 0, 1);
  const StoredTime twoSecondsOlder = at(2024, 5, 17, 11, 59, 58);
  // An empty optional: the existing file's time has no value.
  const std::optional<StoredTime> unreadable;
  // Apart from modes 1 and 5, a skipped existing target is recorded in these rows only for kinds 0
  // and 9 with keepOnUninstall false; kinds 1, 4 and 6, or keep set, leave it unrecorded. A blank
  // existing version such as " " skips the version step, and an absent existing time skips the
  // date step. Closing full stops differ between the texts and are compared exactly.
  const Row rows[] = {
      // Modes 1 and 5 never write and say nothing.
      {"mode 1 present", 0, 1, true, older, u"", u"", false, false, nullptr, false},
      {"mode 5 absent", 0, 5, false, unreadable, u"", u"", false, false, nullptr, false},
      // Mode 2: only when the target already exists.
      {"mode 2 absent", 0, 2, false, unreadable, u"", u"", false, false,
       u" was not installed because it does not already exist.\r\n", false},
      {"mode 2 present", 0, 2, true, newer, u"", u"", false, true, nullptr, false},
      // Mode 3: only when absent; an existing target still belongs to the product.
      {"mode 3 present", 0, 3, true, older, u"", u"", false, false,
       u" was not installed because it already exists.\r\n", true},
      {"mode 3 present kept", 0, 3, true, older, u"", u"", true, false,
       u" was not installed because it already exists.\r\n", false},
      {"mode 3 present system", 6, 3, true, older, u"", u"", false, false,
       u" was not installed because it already exists.\r\n", false},
      {"mode 3 absent", 0, 3, false, unreadable, u"", u"", false, true, nullptr, false},
      // Mode 4: only over an older file.
      {"mode 4 newer existing", 9, 4, true, newer, u"", u"", false, false,
       u" was not installed because the existing file is newer.\r\n", true},
      {"mode 4 equal existing", 0, 4, true, oneSecondNewer, u"", u"", false, true, nullptr, false},
      {"mode 4 unreadable time", 0, 4, true, unreadable, u"", u"", false, true, nullptr, false},
      // Modes 0, 6, 7 go straight to the kind rule; installation-folder kinds just write.
      {"mode 0 kind 0", 0, 0, true, newer, u"", u"", false, true, nullptr, false},
      {"mode 6 kind 12", 12, 6, true, newer, u"", u"", false, true, nullptr, false},
      {"mode 7 kind 10", 10, 7, true, newer, u"", u"", false, true, nullptr, false},
      // Shared and font files: the time-stamp rule.
      {"shared up to date", 1, 0, true, oneSecondNewer, u"", u"", false, false, u" is up to date.\r\n", false},
      {"font up to date", 4, 0, true, stored, u"", u"", false, false, u" is up to date.\r\n", false},
      {"shared out of date", 1, 0, true, twoSecondsOlder, u"", u"", false, true,
       u" is out of date and will be replaced.\r\n", false},
      {"shared unreadable time", 1, 0, true, unreadable, u"", u"", false, true,
       u" is out of date and will be replaced.\r\n", false},
      {"shared absent", 1, 0, false, unreadable, u"", u"", false, true, nullptr, false},
      // Versioned kinds: the version step, then the date step; both must pass.
      {"newer version and date", 6, 0, true, older, u"2.0", u"1.9", false, true,
       u" needs replacement because its version (2.0) is newer than 1.9 and its date "
       u"(2024/05/17 12:00:00) is newer than 2024/05/17 11:00:00\r\n", false},
      {"equal versions", 6, 0, true, older, u"1.2.3", u"1.2.3", false, false,
       u" was not installed because its version (1.2.3) is not newer than 1.2.3\r\n", false},
      {"older version kind 9", 9, 0, true, older, u"1.0", u"1.1", false, false,
       u" was not installed because its version (1.0) is not newer than 1.1\r\n", true},
      {"newer version older date kind 9", 9, 0, true, newer, u"2.0", u"1.0", false, false,
       u" was not installed because its date (2024/05/17 12:00:00) is not newer than "
       u"2024/05/18 12:00:00.\r\n", true},
      {"newer version older date kind 9 kept", 9, 0, true, newer, u"2.0", u"1.0", true, false,
       u" was not installed because its date (2024/05/17 12:00:00) is not newer than "
       u"2024/05/18 12:00:00.\r\n", false},
      {"no version resource, newer date", 7, 0, true, older, u"2.0", u" ", false, true,
       u" needs replacement because its date (2024/05/17 12:00:00) is newer than "
       u"2024/05/17 11:00:00\r\n", false},
      {"newer version, unreadable time", 8, 0, true, unreadable, u"3", u"2", false, true,
       u" needs replacement because its version (3) is newer than 2\r\n", false},
      {"no versions, unreadable time", 9, 0, true, unreadable, u"", u"", false, true,
       u" is out of date and will be replaced.\r\n", false},
      {"dates one second apart", 6, 0, true, oneSecondNewer, u"", u"", false, false,
       u" was not installed because its date (2024/05/17 12:00:00) is not newer than "
       u"2024/05/17 12:00:01.\r\n", false},
  };
  for (const Row& row : rows) {
    OverwriteFacts facts;
    // A fixed target path lets the expected line be built as that path followed by row.log.
    facts.targetPath = u"C:\\App\\f.dll";
    facts.destinationKind = row.kind;
    facts.overwriteMode = row.mode;
    facts.keepOnUninstall = row.keep;
    facts.newTime = stored;
    facts.newVersion = row.newVersion;
    facts.targetExists = row.exists;
    facts.existingTime = row.existingTime;
    facts.existingVersion = row.existingVersion;
    OverwriteDecision decision = decideOverwrite(facts);
    EXPECT_EQ(decision.write, row.write) << row.what;
    // Both sides are converted to UTF-8 so a mismatch prints readably; a null row.log expects an
    // empty logLine.
    EXPECT_EQ(utf16ToUtf8(decision.logLine), row.log ? utf16ToUtf8(u"C:\\App\\f.dll" + std::u16string(row.log)) : "")
        << row.what;
    EXPECT_EQ(decision.recordSkippedTarget, row.record) << row.what;
  }
}

// The new time has no date and no time, and the existing time is far in the future. The file is
// still written for kind 4 and under mode 4. This matches compareFileTimes placing a missing time
// after any present one.
TEST(OverwriteRules, AbsentStoredTimeNeverCountsAsUpToDate) {
  OverwriteFacts facts;
  facts.targetPath = u"X";
  facts.destinationKind = 4;
  facts.newTime = at(0, 0, 0, -1, 0, 0);
  facts.targetExists = true;
  facts.existingTime = at(2030, 1, 1, 0, 0, 0);
  EXPECT_TRUE(decideOverwrite(facts).write);
  facts.overwriteMode = 4;  // "only if older" needs both times
  EXPECT_TRUE(decideOverwrite(facts).write);
}

// Unlike the "shared up to date" row, where nothing is recorded, an up-to-date kind 1 file is
// recorded once installFolderOnRemovableMedia is set; existedBefore also reports that the target
// was present.
TEST(OverwriteRules, SharedFileUpToDateOnRemovableMediaIsRecorded) {
  OverwriteFacts facts;
  facts.targetPath = u"E:\\Shared\\a.dll";
  facts.destinationKind = 1;
  facts.installFolderOnRemovableMedia = true;
  facts.newTime = at(2024, 1, 1, 0, 0, 0);
  facts.targetExists = true;
  facts.existingTime = facts.newTime;
  OverwriteDecision decision = decideOverwrite(facts);
  EXPECT_FALSE(decision.write);
  EXPECT_TRUE(decision.recordSkippedTarget);
  EXPECT_TRUE(decision.existedBefore);
}

}  // namespace
}  // namespace tessaron
