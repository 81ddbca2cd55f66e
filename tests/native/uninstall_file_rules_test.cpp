// The size the Uninstall.DAT loader accepts and the text the uninstaller shows when it cannot.
#include <gtest/gtest.h>

#include "uninstall/uninstall_file_rules.h"

namespace tessaron {
namespace {

TEST(UninstallFileRules, FilesOfTwoGibibytesOrMoreAreTooLargeToLoad) {
  // Sizes up to 0x7FFFFFFF load; 0x80000000 is the first one refused.
  EXPECT_EQ(loadableSizeError(0), FileError::Success);
  EXPECT_EQ(loadableSizeError(0x7FFFFFFF), FileError::Success);
  EXPECT_EQ(loadableSizeError(0x80000000), FileError::TooLargeToLoad);
  EXPECT_EQ(loadableSizeError(0x100000000ull), FileError::TooLargeToLoad);  // not wrapped to 0
}

TEST(UninstallFileRules, LoadFailureNamesProductPathAndCode) {
  // The code number is the FileError value, 3 for FileNotFound and 16 for TooLargeToLoad, followed
  // by its own message text.
  EXPECT_EQ(uninstallDataLoadFailureText(u"Qorvex 100%", u"C:\\App\\Uninstall.DAT", FileError::FileNotFound),
            u"The uninstall information for Qorvex 100% could not be loaded.\r\n\r\n"
            u"Filepath: C:\\App\\Uninstall.DAT\r\nCode 3: The file was not found.");
  EXPECT_EQ(uninstallDataLoadFailureText(u"P", u"x", FileError::TooLargeToLoad),
            u"The uninstall information for P could not be loaded.\r\n\r\n"
            u"Filepath: x\r\nCode 16: The file is too large to load into memory.");
}

TEST(UninstallFileRules, TheReplacementLiesBesideTheTarget) {
  // The replacement path is the target with ".new" appended, so it lands in the same folder.
  EXPECT_EQ(replacementFilePath(u"C:\\App\\Uninstall.DAT"), u"C:\\App\\Uninstall.DAT.new");
}

}  // namespace
}  // namespace tessaron
