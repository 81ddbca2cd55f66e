// The file layer's error texts and its temporary-name rules.
#include <gtest/gtest.h>

#include <set>

#include "core/text.h"
#include "platform/file_errors.h"
#include "platform/file_temp_names.h"

namespace tessaron {
namespace {

// Codes 0 to 24 have texts. Code 1, negative codes and codes above 24 all get the unknown-error
// text. The set below confirms that codes 2 to 24 give 23 different texts and that none of them is
// the unknown text.
TEST(FileErrorText, GivesEachCodeItsTextAndTheRestTheUnknownText) {
  struct Case {
    int code;
    std::u16string_view text;
  };
  const Case cases[] = {
      {0, u"Success."},
      {1, u"An unknown error occurred."},
      {2, u"The filename is invalid."},
      {5, u"The file is locked by another application."},
      {13, u"The file's Read-Only attribute is set."},
      {20, u"The device is not ready (usually because no disk is inserted)."},
      {23, u"The filepath points to a folder, not a file."},
      {24, u"Too many tabs are open."},
      {25, u"An unknown error occurred."},
      {-1, u"An unknown error occurred."},
      {1000, u"An unknown error occurred."},
  };
  for (const Case& c : cases) EXPECT_EQ(fileErrorText(c.code), c.text) << c.code;
  // Every code from 2 to 24 has a text of its own.
  std::set<std::u16string_view> distinct;
  for (int code = 2; code <= 24; ++code) distinct.insert(fileErrorText(code));
  EXPECT_EQ(distinct.size(), 23u);
  EXPECT_EQ(distinct.count(fileErrorText(1)), 0u);
}

// Each listed system code maps to a named FileError; a code not in the mapping, such as 31, gives
// Unknown.
TEST(FileErrorFromSystemError, MapsWhatFileOperationsMeet) {
  EXPECT_EQ(fileErrorFromSystemError(2), FileError::FileNotFound);
  EXPECT_EQ(fileErrorFromSystemError(3), FileError::DirectoryMissing);
  EXPECT_EQ(fileErrorFromSystemError(5), FileError::AccessDenied);
  EXPECT_EQ(fileErrorFromSystemError(32), FileError::Locked);
  EXPECT_EQ(fileErrorFromSystemError(112), FileError::WriteFailed);
  EXPECT_EQ(fileErrorFromSystemError(31), FileError::Unknown);
}

// The number is written as four upper-case hex digits with leading zeros after a fixed prefix, so
// 0x1F becomes "001F". The extension follows a dot, and an empty extension becomes "tmp".
TEST(TempNames, FallbackNamesAreZeroPaddedHexWithTheExtension) {
  EXPECT_EQ(fallbackTempName(0x1F, u"bat"), u"QXT001F.bat");
  EXPECT_EQ(fallbackTempName(0xABCD, u"log"), u"QXTABCD.log");
  EXPECT_EQ(fallbackTempName(0, u""), u"QXT0000.tmp");
  EXPECT_EQ(tempExtensionWithoutDot(u".bat"), u"bat");
  // Only the first character is dropped when it is a dot, so "..bat" keeps one dot.
  EXPECT_EQ(tempExtensionWithoutDot(u"..bat"), u".bat");  // only one dot is dropped
  EXPECT_EQ(tempExtensionWithoutDot(u""), u"");
}

// Only attempt 200 exactly switches to the temporary folder, and only attempt 300 exactly switches
// to the fallback folder; attempt 201 keeps the folder. kTempFileStayInFolder turns off both
// switches.
TEST(TempNames, FallbackLeavesTheFolderAtTwoHundredAndThreeHundredUnlessTold) {
  struct Case {
    int attempt;
    unsigned flags;
    TempFolderSwitch expected;
  };
  const Case cases[] = {
      {0, 0, TempFolderSwitch::Keep},
      {199, 0, TempFolderSwitch::Keep},
      {200, 0, TempFolderSwitch::ToTemporaryFolder},
      {201, 0, TempFolderSwitch::Keep},
      {300, 0, TempFolderSwitch::ToFallbackFolder},
      {200, kTempFileStayInFolder, TempFolderSwitch::Keep},
      {300, kTempFileStayInFolder, TempFolderSwitch::Keep},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fallbackFolderSwitch(c.attempt, c.flags), c.expected) << c.attempt << " " << c.flags;
  }
}

// Two generators with the same seed give the same sequence. More than 390 distinct numbers in 400
// draws means repeats are rare.
TEST(TempNames, NumbersVaryAndReplayFromTheSeed) {
  TempNameNumbers first(42), again(42);
  std::set<uint16_t> seen;
  for (int i = 0; i < 400; ++i) {
    uint16_t number = first.next();
    EXPECT_EQ(number, again.next());
    seen.insert(number);
  }
  EXPECT_GT(seen.size(), 390u);
}

}  // namespace
}  // namespace tessaron
