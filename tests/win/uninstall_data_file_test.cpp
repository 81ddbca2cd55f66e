// Uninstall.DAT on disk: a saved record loads back whole, a save replaces the old file only
// when it was written completely, and every way a load can fail has its code.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "engine_process.h"
#include "platform/win_text_win.h"
#include "uninstall/uninstall_data_file_win.h"
#include "uninstall/uninstall_file_rules.h"

namespace tessaron::testing {
namespace {

std::vector<unsigned char> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// True for folders as well as files, since any readable attributes count.
bool exists(const std::u16string& path) { return GetFileAttributesW(wide(path)) != INVALID_FILE_ATTRIBUTES; }

class UninstallDataFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs in separate processes from sharing one file.
    folder_ = makeScratchFolder(u"uninstall-data-" + asciiToUtf16(std::to_string(GetCurrentProcessId())));
    path_ = folder_ + u"\\Uninstall.DAT";
    // Clearing the attributes first lets a read-only file left by an earlier run still be deleted,
    // so each test starts without the file.
    SetFileAttributesW(wide(path_), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(wide(path_));
  }
  std::u16string folder_;
  std::u16string path_;
};

TEST_F(UninstallDataFile, ASavedRecordLoadsBackWhole) {
  UninstallData saved;
  saved.items.recordItemWide(folder_ + u"\\Caf\u00E9\\app.exe", UninstallItemKind::File);
  saved.items.recordItemWide(folder_ + u"\\Caf\u00E9", UninstallItemKind::Folder);
  saved.items.recordItem("HKLM\\Software\\Qorvex\\Path", UninstallItemKind::RegistryValue);
  saved.setMessage(53, u"Remove Qorvex\r\nand all of its parts?");
  saved.finalPageText = u"Done \u2713";
  saved.autoCloseRules.push_back({"QorvexFrame", "Qorvex, main", "Qorvex", 2, 0});
  saved.msiText = "\"C:\\runtime.msi\",2\r\n";
  saved.setRegistryMergeText(u"HKCU\\Software\\Caf\u00E9\r\n");
  saved.conditionalDeletions.push_back({"old*.dll", 2, "2.0", kApplyAtUninstall});

  ASSERT_TRUE(saveUninstallData(path_, saved).ok());
  // A successful save leaves no replacement file beside the real one.
  EXPECT_FALSE(exists(replacementFilePath(path_)));
  // The bytes on disk must equal the text writeUninstallData produces for the same record.
  EXPECT_EQ(readWholeFile(path_), bytesOf(writeUninstallData(saved)));

  UninstallData loaded;
  UninstallDataFileResult result = loadUninstallData(path_, loaded);
  ASSERT_TRUE(result.ok()) << static_cast<int>(result.error);
  EXPECT_EQ(loaded.items.lines(), saved.items.lines());
  EXPECT_EQ(fromMarkedText(loaded.items.lines()[0]), folder_ + u"\\Caf\u00E9\\app.exe");
  EXPECT_EQ(loaded.message(53), u"Remove Qorvex\r\nand all of its parts?");
  EXPECT_EQ(loaded.finalPageText, u"Done \u2713");
  ASSERT_EQ(loaded.autoCloseRules.size(), 1u);
  EXPECT_EQ(loaded.autoCloseRules[0].windowTitle, "Qorvex, main");
  // The saved text ends with CRLF, yet the loaded list holds one line without a line end.
  EXPECT_EQ(loaded.msiLines, std::vector<std::string>{"\"C:\\runtime.msi\",2"});
  EXPECT_EQ(loaded.conditionalDeletions, saved.conditionalDeletions);
  // The registry-merge lines stay UTF-8, so a rewrite carries them on unchanged.
  EXPECT_NE(writeUninstallData(loaded).find("[Registry2]\r\nHKCU\\Software\\Caf\xC3\xA9\r\n"), std::string::npos);
}

TEST_F(UninstallDataFile, ASaveReplacesALongerFileCompletely) {
  // At 100000 bytes the old file is far longer than the new text, so the comparison below shows
  // that no old tail remains.
  writeWholeFile(path_, bytesOf(std::string(100000, 'x')));
  UninstallData data;
  data.items.recordItem("C:\\App\\a.exe", UninstallItemKind::File);
  ASSERT_TRUE(saveUninstallData(path_, data).ok());
  EXPECT_EQ(readWholeFile(path_), bytesOf(writeUninstallData(data)));
}

TEST_F(UninstallDataFile, AFailedSaveLeavesTheOldFileAsItWas) {
  writeWholeFile(path_, bytesOf("C:\\App\\kept.exe\r\n"));
  // A folder where the new text would be written makes the save fail before the old file
  // is touched.
  std::u16string blocker = replacementFilePath(path_);
  CreateDirectoryW(wide(blocker), nullptr);
  UninstallData data;
  data.items.recordItem("C:\\App\\new.exe", UninstallItemKind::File);
  UninstallDataFileResult result = saveUninstallData(path_, data);
  // The folder is removed before any expectation runs, so the check on the old file never depends
  // on it.
  RemoveDirectoryW(wide(blocker));
  EXPECT_FALSE(result.ok());
  // The old file still holds its single line, byte for byte.
  EXPECT_EQ(readWholeFile(path_), bytesOf("C:\\App\\kept.exe\r\n"));
}

TEST_F(UninstallDataFile, FailuresCarryTheirFileErrorCodes) {
  UninstallData data;
  struct Case {
    const char* what;
    UninstallDataFileResult result;
    FileError expected;
  };
  // Every save and load call here runs while the list is built, before the loop checks any result;
  // each load uses the same data object.
  for (const Case& c : std::initializer_list<Case>{
           {"load of a missing file", loadUninstallData(folder_ + u"\\missing.DAT", data), FileError::FileNotFound},
           {"load in a missing folder", loadUninstallData(folder_ + u"\\none\\Uninstall.DAT", data),
            FileError::DirectoryMissing},
           {"load of a folder", loadUninstallData(folder_, data), FileError::IsAFolder},
           {"load of no path", loadUninstallData(u"", data), FileError::InvalidFileName},
           {"save to no path", saveUninstallData(u"", data), FileError::InvalidFileName},
           {"save in a missing folder", saveUninstallData(folder_ + u"\\none\\Uninstall.DAT", data),
            FileError::DirectoryMissing},
           {"save over a folder", saveUninstallData(folder_, data), FileError::IsAFolder},
       }) {
    EXPECT_EQ(c.result.error, c.expected) << c.what;
    // Each failure also carries a nonzero Windows error code, including the two with an empty
    // path.
    EXPECT_NE(c.result.systemError, static_cast<DWORD>(ERROR_SUCCESS)) << c.what;
  }
}

TEST_F(UninstallDataFile, AFileOfTwoGibibytesIsTooLargeToLoad) {
  {
    HANDLE file = CreateFileW(wide(path_), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    // 0x80000000 is 2^31 bytes, which is exactly 2 GiB.
    size.QuadPart = 0x80000000ll;
    // Extending without writing leaves a sparse file on the host: no 2 GiB are written.
    bool extended = SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    ASSERT_TRUE(extended);
  }
  UninstallData data;
  data.items.recordItem("C:\\App\\untouched.exe", UninstallItemKind::File);
  // The size check refuses the file, so none of its content is read.
  EXPECT_EQ(loadUninstallData(path_, data).error, FileError::TooLargeToLoad);
  // A refused load leaves the record it was given as it was: the one line recorded above remains.
  EXPECT_EQ(data.items.lines(), std::vector<std::string>{"C:\\App\\untouched.exe"});
  // The fixture has no TearDown, so the large file is deleted here rather than left until the next
  // SetUp.
  DeleteFileW(wide(path_));
}

}  // namespace
}  // namespace tessaron::testing
