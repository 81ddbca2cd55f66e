#include <gtest/gtest.h>

#include <string>

#include "core/text.h"
#include "run/command_line.h"

namespace tessaron {
namespace {

std::string utf8(const std::u16string& text) { return utf16ToUtf8(text); }

TEST(CommandLineAtoms, QuotingRules) {
  struct Case {
    std::u16string commandLine;
    std::vector<std::u16string> atoms;  // without the program path
  };
  const Case cases[] = {
      {u"setup.exe", {}},
      {u"setup.exe   \t ", {}},
      {u"setup.exe /a /silent", {u"/a", u"/silent"}},
      {u"\"C:\\My Setup\\setup.exe\" /a", {u"/a"}},
      // Quoted sections keep their quotes; white space inside them does not split.
      {u"s.exe /d:\"C:\\Program Files\\App\"", {u"/d:\"C:\\Program Files\\App\""}},
      // Two quotes in a row inside a quoted section stand for one.
      {u"s.exe /n:\"Say \"\"Hi\"\"\"", {u"/n:\"Say \"Hi\"\""}},
      // A quote may start in the middle of an atom, and an unclosed one runs to the end.
      {u"s.exe /d:C:\\\"A B\"\\x /n:\"open end", {u"/d:C:\\\"A B\"\\x", u"/n:\"open end"}},
      {u"s.exe\r\n/a\t/min", {u"/a", u"/min"}},
  };
  for (const Case& c : cases) {
    std::vector<std::u16string> atoms = argumentAtoms(c.commandLine);
    atoms.erase(atoms.begin());
    EXPECT_EQ(atoms, c.atoms) << utf8(c.commandLine);
  }
}

TEST(CommandLineAtoms, OnlyTheFirstNineteenArgumentsAreExamined) {
  std::u16string commandLine = u"setup.exe";
  for (int i = 0; i < 19; ++i) commandLine += u" /a";
  EXPECT_EQ(argumentAtoms(commandLine).size(), 20u);
  EXPECT_FALSE(parseCommandLine(commandLine + u" /bogus /x").usageReason);
  EXPECT_TRUE(parseCommandLine(u"setup.exe /a /bogus").usageReason);
}

TEST(CommandLineSwitches, EachSwitchSetsItsValue) {
  RunSwitches s = parseCommandLine(
                      u"setup.exe /A -SILENT /Min /d:\"C:\\Caf\u00E9 Dir\" /N:\"My App\" "
                      u"/r:\"`C:\\App\\app.exe` -open `doc 1.txt`\"")
                      .switches;
  EXPECT_TRUE(s.automaticMode);
  EXPECT_TRUE(s.silent);
  EXPECT_TRUE(s.backgroundMinimized);
  EXPECT_FALSE(s.uninstallRequested);
  EXPECT_EQ(s.installDirOverride, u"C:\\Caf\u00E9 Dir");
  EXPECT_EQ(s.installDirOverrideAnsi, "C:\\Caf\xE9 Dir");
  EXPECT_EQ(s.productNameOverride, u"My App");
  EXPECT_EQ(s.runAfterInstall, u"\"C:\\App\\app.exe\" -open \"doc 1.txt\"");
}

TEST(CommandLineSwitches, EnclosingQuotesGoOnlyWhenBothEndsHaveOne) {
  struct Case {
    std::u16string commandLine;
    std::u16string dir;
  };
  const Case cases[] = {
      {u"s.exe /d:\"C:\\A\"", u"C:\\A"},
      {u"s.exe /d:C:\\A", u"C:\\A"},
      {u"s.exe /d:C:\\\"A\"", u"C:\\\"A\""},     // ends with a quote, does not begin with one
      {u"s.exe /d:\"\"\"C:\\A\"\"\"", u"\"C:\\A\""},  // doubled quotes keep one each
      {u"s.exe /d:", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseCommandLine(c.commandLine).switches.installDirOverride, c.dir) << utf8(c.commandLine);
  }
}

TEST(CommandLineSwitches, BatchTextsTurnBackquotesAndDoubleTildes) {
  RunSwitches s = parseCommandLine(
                      u"s.exe /b1:\"echo `one`~~echo two\" /b2:\"del x\" /b3:\"copy a b~~~~\" "
                      u"/b2:\"later wins\u20AC\u4E2D\"")
                      .switches;
  EXPECT_EQ(s.extraPreBatch, "echo \"one\"\r\necho two");
  EXPECT_EQ(s.extraPostBatch, "later wins\x80?");  // ANSI, "?" for what it cannot hold
  EXPECT_EQ(s.extraExitBatch, "copy a b\r\n\r\n");
}

TEST(CommandLineSwitches, RunAndBatchSwitchesNeedTheQuoteAfterTheColon) {
  EXPECT_EQ(*parseCommandLine(u"s.exe /r:program").usageReason,
            u"Illegal command line atom:\r\nr:program");
  EXPECT_EQ(*parseCommandLine(u"s.exe /b1:echo").usageReason, u"Illegal command line atom:\r\nb1:echo");
}

TEST(CommandLineSwitches, UninstallIsAPrefixTest) {
  struct Case {
    std::u16string commandLine;
    std::u16string name;
  };
  const Case cases[] = {
      {u"s.exe /u:\"Hello World\"", u"Hello World"},
      {u"s.exe /U:Plain", u"Plain"},
      {u"s.exe /u", u""},
      {u"s.exe -uninstall", u""},  // "u" then not a colon: no name
      {u"s.exe /unknown:\"x\"", u""},
  };
  for (const Case& c : cases) {
    CommandLineResult result = parseCommandLine(c.commandLine);
    EXPECT_FALSE(result.usageReason) << utf8(c.commandLine);
    EXPECT_TRUE(result.switches.uninstallRequested) << utf8(c.commandLine);
    EXPECT_EQ(result.switches.uninstallProductName, c.name) << utf8(c.commandLine);
  }
}

TEST(CommandLineSwitches, TableOrderDecidesOverlappingPrefixes) {
  // "D:" and "N:" come before "U"; "Silent" is an exact match, so "/silently" is illegal;
  // "/a" is exact too, so "/ab" is illegal rather than automatic mode.
  EXPECT_EQ(parseCommandLine(u"s.exe /d:u").switches.installDirOverride, u"u");
  EXPECT_FALSE(parseCommandLine(u"s.exe /d:u").switches.uninstallRequested);
  EXPECT_EQ(*parseCommandLine(u"s.exe /silently").usageReason, u"Illegal command line atom:\r\nsilently");
  EXPECT_EQ(*parseCommandLine(u"s.exe /ab").usageReason, u"Illegal command line atom:\r\nab");
  EXPECT_EQ(*parseCommandLine(u"s.exe /x").usageReason, u"Illegal command line atom:\r\nx");
}

TEST(CommandLineSwitches, AtomsAreHandledInOrderUpToTheFirstBadOne) {
  CommandLineResult silentFirst = parseCommandLine(u"s.exe /silent /bogus /min");
  EXPECT_TRUE(silentFirst.switches.silent);
  EXPECT_FALSE(silentFirst.switches.backgroundMinimized);
  EXPECT_EQ(*silentFirst.usageReason, u"Illegal command line atom:\r\nbogus");

  CommandLineResult bogusFirst = parseCommandLine(u"s.exe /bogus /silent");
  EXPECT_FALSE(bogusFirst.switches.silent);

  CommandLineResult unsigned_ = parseCommandLine(u"s.exe /a \"C:\\x y\"");
  EXPECT_EQ(*unsigned_.usageReason, u"Unexpected command line parameter:\r\n\"C:\\x y\"");
}

TEST(CommandLineSwitches, AWhollyQuotedAtomIsTheSwitchInside) {
  struct Case {
    std::u16string commandLine;
    std::u16string uninstallName;
    std::u16string dir;
    std::u16string productName;
    bool silent;
  };
  const Case cases[] = {
      {u"u.exe \"/u:My Product\" /silent", u"My Product", u"", u"", true},
      {u"u.exe \"-U:Caf\u00E9 & 100%\" \"/silent\"", u"Caf\u00E9 & 100%", u"", u"", true},
      // A doubled quote inside stands for one, as everywhere else.
      {u"u.exe \"/u:Say \"\"Hi\"\"\"", u"Say \"Hi\"", u"", u"", false},
      // The argument-list convention doubles the backslashes before the closing quote.
      {u"s.exe \"/d:C:\\My Dir\\\\\" \"/n:A B\"", u"", u"C:\\My Dir\\", u"A B", false},
      {u"s.exe \"/d:C:\\My Dir\\\"", u"", u"C:\\My Dir\\", u"", false},
      // The inner switch may carry its own quotes as before.
      {u"s.exe \"/d:\"\"C:\\A B\"\"\"", u"", u"C:\\A B", u"", false},
  };
  for (const Case& c : cases) {
    CommandLineResult result = parseCommandLine(c.commandLine);
    EXPECT_FALSE(result.usageReason) << utf8(c.commandLine);
    EXPECT_EQ(result.switches.uninstallProductName, c.uninstallName) << utf8(c.commandLine);
    EXPECT_EQ(result.switches.installDirOverride, c.dir) << utf8(c.commandLine);
    EXPECT_EQ(result.switches.productNameOverride, c.productName) << utf8(c.commandLine);
    EXPECT_EQ(result.switches.silent, c.silent) << utf8(c.commandLine);
  }
}

TEST(CommandLineSwitches, OnlyWhollyQuotedSwitchAtomsAreUnwrapped) {
  struct Case {
    std::u16string commandLine;
    std::u16string reason;
  };
  const Case cases[] = {
      // Not a switch inside the quotes: the old message with the atom as written.
      {u"s.exe \"C:\\x y\"", u"Unexpected command line parameter:\r\n\"C:\\x y\""},
      {u"s.exe \"\"", u"Unexpected command line parameter:\r\n\"\""},
      // Text after the quoted section, or no closing quote: not wholly enclosed.
      {u"s.exe \"/u:A\"B", u"Unexpected command line parameter:\r\n\"/u:A\"B"},
      {u"s.exe \"/u:A\"\"B", u"Unexpected command line parameter:\r\n\"/u:A\"B"},
      {u"s.exe \"/silent", u"Unexpected command line parameter:\r\n\"/silent"},
      // Unwrapped, the switch table judges the inside as usual.
      {u"s.exe \"/bogus thing\"", u"Illegal command line atom:\r\nbogus thing"},
      {u"s.exe \"/b1:echo hi\"", u"Illegal command line atom:\r\nb1:echo hi"},
  };
  for (const Case& c : cases) {
    CommandLineResult result = parseCommandLine(c.commandLine);
    ASSERT_TRUE(result.usageReason) << utf8(c.commandLine);
    EXPECT_EQ(*result.usageReason, c.reason) << utf8(c.commandLine);
  }
}

}  // namespace
}  // namespace tessaron
