/*
 * Fixes the exact wording of the texts shown at startup and on fatal errors, checks the localized
 * message lookup and its placeholder order, and checks the fatal path that Array bounds checks
 * take. The fatal tests install a hook that throws, so control returns to the test with the text.
 * resetFatalOnceFlagForTesting runs before each expected fatal error, and the hook and flag are
 * reset at the end so later tests are unaffected.
 */
#include <gtest/gtest.h>

#include "core/array.h"
#include "core/fatal.h"
#include "core/text.h"
#include "run/localized_message.h"
#include "run/startup_texts.h"

namespace tessaron {
namespace {

TEST(StartupTexts, UsageTextByteForByte) {
  // Compared byte for byte through UTF-8, including CRLF line ends, tabs and the padding spaces
  // that align /a and /d:"dir". The reason comes first, and the program name then goes into the
  // usage line.
  const std::string expected =
      "Product name required\r\n\r\nUsage:\r\nHelloSetup.exe [/a] [/b1:\"commands\"] "
      "[/b2:\"commands\"] [/b3:\"commands\"] [/d:\"dir\"] [/n:\"name\"] [/u:\"name\"] "
      "[/r:\"program\"] [/silent]\r\n\r\n"
      "/a" + std::string(18, ' ') + "\tAutomatic mode.\r\n"
      "/d:\"dir\"" + std::string(8, ' ') + "\tOverride installation path.\r\n"
      "/b1:\"commands\"\tAdd commands to the end of the Pre-Installation Batch.\r\n"
      "/b2:\"commands\"\tAdd commands to the end of the Post-Installation Batch.\r\n"
      "/b3:\"commands\"\tAdd commands to the end of the Installation-Exit Batch.\r\n"
      "/n:\"name\"\tOverride product name.\r\n"
      "/u:\"name\"\tUninstall product by name.\r\n"
      "/r:\"program\"\tRun the specified program after a successful installation.\r\n"
      "/silent\tDisplay no user interface.";
  EXPECT_EQ(utf16ToUtf8(usageText(u"Product name required", u"HelloSetup.exe")), expected);
  // A reason that looks like a format directive is text, not a directive.
  EXPECT_EQ(usageText(u"Illegal command line atom:\r\n%s%d", u"x.exe").substr(0, 32),
            u"Illegal command line atom:\r\n%s%d");
}

TEST(StartupTexts, CorruptInstallerMessageUsesMessage13WhenPresent) {
  // An empty translation selects the built-in English text, which ends with the error code. A
  // non-empty one is used as the format, with the code filling its %d, and a %s that has no text
  // argument stays as written.
  std::u16string builtIn = corruptInstallerText(u"", 47);
  EXPECT_EQ(builtIn.substr(0, 38), u"This installation program is corrupt. ");
  EXPECT_EQ(builtIn.substr(builtIn.size() - 18), u"\r\n\r\nError code: 47");
  EXPECT_NE(builtIn.find(u"re-download it.  If the problem persists"), std::u16string::npos);
  EXPECT_EQ(corruptInstallerText(u"Defekt (Fehler %d)", 20), u"Defekt (Fehler 20)");
  // A translation with a stray %s cannot make the formatter read a missing argument.
  EXPECT_EQ(corruptInstallerText(u"%s kaputt %d", 20), u"%s kaputt 20");
}

TEST(StartupTexts, FixedMessages) {
  // Each fixed message is compared in full. The mismatch text puts the installer's own version
  // 39.0.1 first and the given version second.
  EXPECT_EQ(utf16ToUtf8(noDataNotice()),
            "This program performs installations and uninstallations.\r\nThere is no installation "
            "data present.\r\nNo uninstallation parameters were specified.\r\n\r\nYou should not "
            "delete this program or execute it directly.");
  EXPECT_EQ(versionMismatchText(u"38.2"),
            u"The installer version (39.0.1) does not match the version of Tessaron Setup (38.2).  "
            u"Close all applications and reinstall Tessaron Setup.");
  EXPECT_EQ(cannotOpenSelfText(u"C:\\s.exe", 5, u"Access is denied."),
            u"Error code 1: The installer could not open itself.\r\nFilename: C:\\s.exe\r\nError #5: Access is denied.");
  EXPECT_EQ(archiveReadFailedText(100, 4096), u"Error code 2: failed to read archive data\r\nsize=100 pos=4096");
  EXPECT_EQ(internalFatalText("engine/x.cpp", 12), u"Internal Fatal Error\r\nModule: engine/x.cpp\r\nLine: 12");
  EXPECT_EQ(outOfMemoryText(1024), u"Make sure the hard drive is not full.\r\n\r\nRequested size: 1024 bytes");
}

TEST(LocalizedMessage, ReplacesPlaceholdersInOrder) {
  // The source is cleared first so that no earlier source leaks in, and with no source every
  // number gives an empty string. Unknown numbers also give an empty string.
  clearMessageSource();
  EXPECT_EQ(localizedMessage(21), u"");
  setMessageSource(
      [](int number) -> std::u16string {
        return number == 5 ? u"<product> <description> on <os>, <product>!" : u"";
      },
      {u"Hello", u"a <os> demo", u"Windows 10"});
  // "<description>" goes in before "<os>" is replaced, so its own "<os>" is replaced too.
  EXPECT_EQ(localizedMessage(5), u"Hello a Windows 10 demo on Windows 10, Hello!");
  EXPECT_EQ(localizedMessage(6), u"");
  clearMessageSource();
}

// Carries the fatal text out of the hook as an exception, so the test can inspect it.
struct FatalCaught {
  std::u16string text;
};

void throwingHook(const std::u16string& text) { throw FatalCaught{text}; }

// Index 2 is the last valid one of three, and 3 is one past it. The text names the element type
// and max_index, the size minus one, so an empty array reports max_index = -1 and the index is
// shown signed. A 5000-unit message is cut to kFatalTextLimit.
TEST(FatalPath, ArrayIndexOutsideIsFatalWithTheTypeAndBounds) {
  setFatalHook(throwingHook);
  resetFatalOnceFlagForTesting();
  Array<int> numbers{1, 2, 3};
  EXPECT_EQ(numbers[2], 3);
  try {
    (void)numbers[3];
    FAIL() << "no fatal error";
  } catch (const FatalCaught& caught) {
    EXPECT_EQ(caught.text, u"Vector<int>[3]\r\nmax_index = 2");
  }
  resetFatalOnceFlagForTesting();
  try {
    Array<std::string> empty;
    (void)empty[-1];
    FAIL() << "no fatal error";
  } catch (const FatalCaught& caught) {
    EXPECT_EQ(caught.text.substr(0, 7), u"Vector<");
    EXPECT_NE(caught.text.find(u">[-1]\r\nmax_index = -1"), std::u16string::npos);
  }
  resetFatalOnceFlagForTesting();
  try {
    fatalMessage(std::u16string(5000, u'x'));
  } catch (const FatalCaught& caught) {
    EXPECT_EQ(caught.text.size(), kFatalTextLimit);
  }
  resetFatalOnceFlagForTesting();
  setFatalHook(nullptr);
}

}  // namespace
}  // namespace tessaron
