/*
 * Checks the text of the installation log, built from LogRunFacts and a fixed local time. Covered
 * are the header lines, the date format, the failure summary and run ending, the bytes a run opens
 * with, the conversion of older code page logs, and the choice of what the user is shown when the
 * run ends. Every UTF-16 input comes out as UTF-8 bytes, and every line ends with CRLF.
 */
#include <gtest/gtest.h>

#include "core/text.h"
#include "log/log_format.h"

namespace tessaron {
namespace {

// The é in the product name and path shows up as the UTF-8 pair C3 A9 in every expected line, so
// each case also checks the UTF-16 to UTF-8 conversion.
LogRunFacts sampleRun() {
  LogRunFacts facts;
  facts.productName = u"Caf\u00E9 Writer";
  facts.installDir = u"C:\\Program Files\\Caf\u00E9 Writer";
  facts.operatingSystem = u"Windows 7 Service Pack 1 (6.1.7601)";
  return facts;
}

// Fields are year, month, day, hour, minute, second, giving "2024/03/05 14:07:09" in the header.
const LocalDateTime kMarchMorning{2024, 3, 5, 14, 7, 9};

TEST(LogHeader, ListsTheRunWithOptionalLinesOnlyWhenTheyHaveSomethingToSay) {
  struct Case {
    const char* name;
    void (*adjust)(LogRunFacts&);
    std::string expected;
  };
  const std::string date = "Install date: 2024/03/05 14:07:09\r\n";
  const std::string location = "Install location: C:\\Program Files\\Caf\xC3\xA9 Writer\r\n";
  const std::string tail = "Operating system: Windows 7 Service Pack 1 (6.1.7601)\r\n\r\n";
  // The header order is product, date, optional install type, location, installer version,
  // optional product and overwriting versions, operating system, then a blank line. "Installer
  // version: 39.0.1" appears in every case regardless of the facts.
  const Case cases[] = {
      {"plain", [](LogRunFacts&) {},
       "Installation log for: Caf\xC3\xA9 Writer\r\n" + date + location + "Installer version: 39.0.1\r\n" + tail},
      {"every line",
       [](LogRunFacts& f) {
         // Install type is printed only when `showInstallType` is set. `reinstall` then picks
         // "Reinstall" over "New".
         f.showInstallType = true;
         f.reinstall = true;
         f.productVersion = u"2.1";
         f.overwritingVersion = u"2.0";
       },
       "Installation log for: Caf\xC3\xA9 Writer\r\n" + date + "Install type: Reinstall\r\n" + location +
           "Installer version: 39.0.1\r\nProduct version: 2.1\r\nOverwriting version: 2.0\r\n" + tail},
      {"new install, blank versions",
       [](LogRunFacts& f) {
         f.showInstallType = true;
         // Versions made only of blanks or tabs count as absent, so their lines are dropped just
         // as for empty values.
         f.productVersion = u"   ";
         f.overwritingVersion = u"\t";
       },
       "Installation log for: Caf\xC3\xA9 Writer\r\n" + date + "Install type: New\r\n" + location +
           "Installer version: 39.0.1\r\n" + tail},
  };
  for (const Case& c : cases) {
    // A fresh sample for each case keeps one case's adjustments out of the next.
    LogRunFacts facts = sampleRun();
    c.adjust(facts);
    EXPECT_EQ(formatLogHeader(facts, kMarchMorning), c.expected) << c.name;
  }
}

TEST(LogHeader, DatesHaveFourDigitYearsAndTwoDigitFields) {
  // Every field is zero-padded to its width, e.g. March 5 gives "03/05" and 7 minutes 9 seconds
  // gives "07:09".
  EXPECT_EQ(formatInstallDate({2024, 3, 5, 14, 7, 9}), "2024/03/05 14:07:09");
  EXPECT_EQ(formatInstallDate({1999, 12, 31, 0, 0, 0}), "1999/12/31 00:00:00");
  EXPECT_EQ(formatInstallDate({2030, 1, 1, 23, 59, 59}), "2030/01/01 23:59:59");
}

TEST(FailureSummary, EachEntryIsThreeLinesAndTheRunEndsWithTheSummary) {
  // An entry is heading, space, path, CRLF, message, CRLF and a blank line. The "100%" in the path
  // is copied literally, not read as a format directive.
  std::u16string summary = failureSummaryEntry(u"Failed to install:", u"C:\\App\\100% done.dll", u"Access denied.");
  EXPECT_EQ(summary, u"Failed to install: C:\\App\\100% done.dll\r\nAccess denied.\r\n\r\n");
  summary += crashNote(u"Exception 0xC0000005");
  // With failures, the ending is the summary heading plus the collected entries and crash note,
  // and the finishing message does not appear.
  EXPECT_EQ(formatLogRunEnding(summary, u"Finished"),
            "*** FAILURE SUMMARY ***\r\nFailed to install: C:\\App\\100% done.dll\r\nAccess denied.\r\n\r\n"
            "\r\n\r\nINSTALLER CRASHED!\r\nException 0xC0000005");
  // Nothing failed: message 43 on its own line, in UTF-8.
  EXPECT_EQ(formatLogRunEnding(u"", u"Installation termin\u00E9e"), "Installation termin\xC3\xA9" "e\r\n");
}

TEST(LogFile, RunsOpenWithTheMarkOrTheSeparatorAndOldLogsAreConverted) {
  // With true the run opens with just the UTF-8 byte order mark. With false it opens with two
  // CRLFs, 46 asterisks and a CRLF.
  EXPECT_EQ(logRunOpening(true), "\xEF\xBB\xBF");
  EXPECT_EQ(logRunOpening(false), "\r\n\r\n" + std::string(46, '*') + "\r\n");
  EXPECT_TRUE(startsWithUtf8ByteOrderMark("\xEF\xBB\xBFInstallation log"));
  EXPECT_FALSE(startsWithUtf8ByteOrderMark("Installation log"));
  // Only the first two bytes of the mark are present, which is not enough.
  EXPECT_FALSE(startsWithUtf8ByteOrderMark("\xEF\xBB"));
  // CP1252 byte E9 becomes é and 80 becomes the euro sign (E2 82 AC), and the converted text gains
  // a leading byte order mark.
  EXPECT_EQ(convertCp1252LogToUtf8("Caf\xE9 \x80 5\r\n"), "\xEF\xBB\xBF" "Caf\xC3\xA9 \xE2\x82\xAC 5\r\n");
  // A log file is written when either argument is true.
  EXPECT_FALSE(shouldWriteLogFile(false, false));
  EXPECT_TRUE(shouldWriteLogFile(true, false));
  EXPECT_TRUE(shouldWriteLogFile(false, true));
}

// By the rows: failures in an interactive run that shows UI always ask to open the log, even with
// suppression. A silent or non-interactive run shows nothing. Without failures, suppression shows
// nothing, a page with content shows the summary page, and otherwise, or when the plain message is
// chosen, the finished message is shown.
TEST(FinalInteraction, FailuresAskSuccessThanksAndSilentOrCrashedRunsStayQuiet) {
  struct Case {
    FinalInteractionFacts facts;
    FinalInteraction expected;
  };
  // interactive, shows UI, failures, suppress, page has content, plain message
  const Case cases[] = {
      {{true, true, true, false, true, false}, FinalInteraction::AskToOpenLog},
      {{true, true, true, true, false, false}, FinalInteraction::AskToOpenLog},  // suppression is for success
      {{true, false, true, false, false, false}, FinalInteraction::Nothing},     // silent
      {{false, true, true, false, false, false}, FinalInteraction::Nothing},     // crash handler
      {{true, true, false, false, true, false}, FinalInteraction::SummaryPage},
      {{true, true, false, false, false, false}, FinalInteraction::FinishedMessage},
      {{true, true, false, false, true, true}, FinalInteraction::FinishedMessage},
      {{true, true, false, true, true, false}, FinalInteraction::Nothing},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The case index is printed so a failing row can be found.
    EXPECT_EQ(chooseFinalInteraction(cases[i].facts), cases[i].expected) << "case " << i;
  }
}

TEST(FinalInteraction, QuestionAndNotepadCommandCarryTheLogPath) {
  // The first %s in the message is replaced by the log path.
  EXPECT_EQ(openLogQuestion(u"Some steps failed. Open %s now?", u"C:\\App\\Install.log"),
            u"Some steps failed. Open C:\\App\\Install.log now?");
  // A message without the directive, or with one too many, prints what it has.
  EXPECT_EQ(openLogQuestion(u"Open the log?", u"C:\\x"), u"Open the log?");
  // Only the first directive takes the path, and the second stays as literal "%s".
  EXPECT_EQ(openLogQuestion(u"%s %s", u"C:\\x"), u"C:\\x %s");
  // The path is quoted, so one with spaces stays a single argument to notepad.
  EXPECT_EQ(notepadCommandLine(u"C:\\My App\\Install.log"), u"notepad.exe \"C:\\My App\\Install.log\"");
}

}  // namespace
}  // namespace tessaron
