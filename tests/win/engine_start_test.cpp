// The bare engine, started the ways a user or a script starts it: what it shows, what it
// writes to standard error and how it exits.
#include <gtest/gtest.h>

#include "core/text.h"
#include "engine_process.h"
#include "run/startup_texts.h"

namespace tessaron::testing {
namespace {

// Expected usage text for a reason, with the program name the engine reports, in UTF-8 to match
// what it writes to standard error.
std::string usageFor(const std::u16string& reason) {
  return utf16ToUtf8(usageText(reason, u"TessaronSetup.exe"));
}

TEST(EngineStart, WithoutDataGivesTheNoDataNoticeInABoxAndOnStandardError) {
  EngineRun run = runEngine(enginePath(), u"");
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 1u);
  // Standard error ends with CRLF, while the box text does not.
  EXPECT_EQ(run.standardError, utf16ToUtf8(noDataNotice()) + "\r\n");
  ASSERT_EQ(run.boxTexts.size(), 1u);
  EXPECT_EQ(run.boxTexts[0], noDataNotice());
  EXPECT_EQ(run.boxTitles[0], u"Error");  // no product, so no message 21 yet
}

TEST(EngineStart, SilentRunShowsNoBoxButKeepsTheExitCode) {
  EngineRun run = runEngine(enginePath(), u"/silent");
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 1u);
  EXPECT_TRUE(run.boxTexts.empty());
  EXPECT_EQ(run.standardError, utf16ToUtf8(noDataNotice()) + "\r\n");
}

// Atoms act in order: /silent before the bad atom suppresses the box, /silent after it comes too
// late, and the dash form with capitals also counts as silent.
TEST(EngineStart, UsageErrorsAreShownInOrderOfTheAtoms) {
  struct Case {
    std::u16string arguments;
    std::u16string reason;
    bool box;
  };
  const Case cases[] = {
      {u"/u", u"Product name required", true},
      {u"/x", u"Illegal command line atom:\r\nx", true},
      {u"/bogus /silent", u"Illegal command line atom:\r\nbogus", true},
      {u"/silent /bogus", u"Illegal command line atom:\r\nbogus", false},
      {u"-SILENT stray", u"Unexpected command line parameter:\r\nstray", false},
  };
  for (const Case& c : cases) {
    EngineRun run = runEngine(enginePath(), c.arguments);
    std::string arguments = utf16ToUtf8(c.arguments);
    ASSERT_FALSE(run.timedOut) << arguments;
    EXPECT_EQ(run.exitCode, 1u) << arguments;
    EXPECT_EQ(run.standardError, usageFor(c.reason) + "\r\n") << arguments;
    // ASSERT inside the loop ends the whole test at the first case with the wrong box count.
    ASSERT_EQ(run.boxTexts.size(), c.box ? 1u : 0u) << arguments;
    if (c.box) {
      EXPECT_EQ(utf16ToUtf8(run.boxTexts[0]), usageFor(c.reason)) << arguments;
    }
  }
}

// An unknown product is not an error: the notice is shown and the exit code is 0.
TEST(EngineStart, UninstallOfAnUnknownProductSaysSoAndExitsWithZero) {
  EngineRun run = runEngine(enginePath(), u"/u:\"Nothing\"");
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0u);
  ASSERT_EQ(run.boxTexts.size(), 1u);
  EXPECT_EQ(run.boxTexts[0], u"No product named 'Nothing' is installed.");
  EXPECT_EQ(run.standardError, "No product named 'Nothing' is installed.\r\n");

  // Switches are accepted in capitals as well.
  EngineRun silent = runEngine(enginePath(), u"/SILENT /U:\"Nothing\"");
  ASSERT_FALSE(silent.timedOut);
  EXPECT_EQ(silent.exitCode, 0u);
  EXPECT_TRUE(silent.boxTexts.empty());
}

TEST(EngineStart, MessagesKeepCharactersOutsideTheAnsiCodePage) {
  EngineRun run = runEngine(enginePath(), u"/silent /u:\"\u65E5\u672C Tool\"");
  ASSERT_FALSE(run.timedOut);
  // The two characters outside the ANSI code page must reach standard error as their UTF-8 bytes,
  // not as replacement characters.
  EXPECT_EQ(run.standardError, "No product named '\xE6\x97\xA5\xE6\x9C\xAC Tool' is installed.\r\n");
}

}  // namespace
}  // namespace tessaron::testing
