// Deleting and moving files now or at the next start, against the real registry value and
// real locked files of the test prefix.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/text.h"
#include "engine_process.h"
#include "test_installers.h"
#include "platform/registry_key_win.h"
#include "platform/win_text_win.h"
#include "uninstall/deferred_files_win.h"
#include "uninstall/pending_renames.h"

namespace tessaron::testing {
namespace {

// Entries come from the real registry value and may belong to other processes, which is why each
// test adds and later removes only entries under its own folder.
std::vector<std::u16string> pendingOperations() { return pendingFileOperations(); }
void setPendingOperations(const std::vector<std::u16string>& entries) { setPendingFileOperations(entries); }

bool listed(const std::vector<std::u16string>& entries, const std::u16string& path) {
  for (const std::u16string& entry : entries) {
    size_t start = entry.find_first_not_of(u"\\?!");
    if (start != std::u16string::npos && equalsIgnoreCase(entry.substr(start), path)) return true;
  }
  return false;
}

void writeText(const std::u16string& path, const char* text) {
  // The text is written without its terminating zero, so "x" gives a one-byte file.
  writeWholeFile(path, std::vector<unsigned char>(text, text + strlen(text)));
}

class DeferredFiles : public ::testing::Test {
 protected:
  // Tests run side by side: each has its own folder and removes only its own pending entries.
  void SetUp() override {
    // The folder is named after the running test, e.g. "deferred-ReadOnlyAndEmptyOnlyRules", so
    // tests running side by side never share files.
    folder_ = makeScratchFolder(u"deferred-" +
                                asciiToUtf16(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  }
  void TearDown() override { forgetPendingOperationsUnder(folder_); }
  std::u16string folder_;
};

// A missing file succeeds only with kRemoveMissingIsDone; the reboot fallback does not turn it
// into success, and nothing is queued for it.
TEST_F(DeferredFiles, MissingFilesCountAsRemovedOnlyWhenAsked) {
  std::u16string missing = folder_ + u"\\never-there.txt";
  EXPECT_FALSE(removeFile(missing, 0));
  EXPECT_TRUE(removeFile(missing, kRemoveMissingIsDone));
  EXPECT_FALSE(removeFile(missing, kRemoveRebootFallback));  // nothing to defer
  EXPECT_FALSE(listed(pendingOperations(), missing));
  // An empty path fails even when missing files count as removed.
  EXPECT_FALSE(removeFile(u"", kRemoveMissingIsDone));
}

TEST_F(DeferredFiles, ReadOnlyAndEmptyOnlyRules) {
  std::u16string file = folder_ + u"\\readonly.txt";
  writeText(file, "x");
  SetFileAttributesW(wide(file), FILE_ATTRIBUTE_READONLY);
  // Keeping attributes leaves the read-only bit set, so the delete fails; without flags removeFile
  // must clear it itself to succeed.
  EXPECT_FALSE(removeFile(file, kRemoveKeepAttributes));
  EXPECT_FALSE(removeFile(file, kRemoveOnlyIfEmpty));  // one byte long
  EXPECT_TRUE(removeFile(file, 0));
  EXPECT_EQ(GetFileAttributesW(wide(file)), INVALID_FILE_ATTRIBUTES);
}

TEST_F(DeferredFiles, LockedFileIsDeletedAtTheNextStartWithTheFallback) {
  std::u16string file = folder_ + u"\\locked.txt";
  writeText(file, "in use");
  // Share mode 0 denies every other open, so the delete below fails with a sharing violation until
  // this handle is closed.
  HANDLE lock = CreateFileW(wide(file), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(removeFile(file, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  // With the fallback the locked file counts as removed once its deletion is queued for the next
  // start.
  EXPECT_TRUE(removeFile(file, kRemoveRebootFallback));
  EXPECT_TRUE(listed(pendingOperations(), file));
  // The handle is closed and the file deleted now; TearDown drops the queued entry.
  CloseHandle(lock);
  DeleteFileW(wide(file));
}

TEST_F(DeferredFiles, MovesNowOrAtTheNextStart) {
  std::u16string source = folder_ + u"\\source.txt";
  std::u16string target = folder_ + u"\\target.txt";
  writeText(source, "new");
  writeText(target, "old");
  EXPECT_FALSE(moveFile(source, target, kMoveDestinationMustNotExist));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_TRUE(moveFile(source, source, 0));  // onto itself: nothing to do
  // A move at the next start reports success while GetLastError is left at ERROR_BUSY, and the
  // entry is listed under the target.
  EXPECT_TRUE(moveFile(source, target, kMoveAtReboot));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUSY));
  EXPECT_TRUE(listed(pendingOperations(), target));
  // Dropping the queued move keeps it from running at the next start, so only the immediate move
  // below acts on the files.
  forgetPendingOperationsUnder(folder_);
  EXPECT_TRUE(moveFile(source, target, 0));  // replaces the existing target now
  std::vector<unsigned char> moved = readWholeFile(target);
  EXPECT_EQ(std::string(moved.begin(), moved.end()), "new");
  std::u16string sub = folder_ + u"\\sub";
  // With kMoveIntoFolder the trailing backslash names a folder; the file keeps its name inside it,
  // and kMoveCreateFolder makes the folder first.
  EXPECT_TRUE(moveFile(target, sub + u"\\", kMoveIntoFolder | kMoveCreateFolder));
  EXPECT_NE(GetFileAttributesW(wide(sub + u"\\target.txt")), INVALID_FILE_ATTRIBUTES);
  DeleteFileW(wide(sub + u"\\target.txt"));
  RemoveDirectoryW(wide(sub));
}

TEST_F(DeferredFiles, ForgetsOnlyTheOperationsOnGivenFiles) {
  std::u16string installed = folder_ + u"\\installed.dll";
  std::u16string unrelated = folder_ + u"\\unrelated.dll";
  std::vector<std::u16string> entries = pendingOperations();
  for (const std::u16string& path : {installed, unrelated}) {
    // Each path is queued as an NT-prefixed path followed by an empty entry.
    entries.push_back(u"\\??\\" + path);
    entries.push_back(u"");
  }
  setPendingOperations(entries);
  std::string key = utf16ToAnsi(installed);
  // Only ASCII capitals are lowered, giving a lower-case ANSI key for the path.
  for (char& c : key) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  forgetPendingDeletions({key}, false);
  std::vector<std::u16string> left = pendingOperations();
  EXPECT_FALSE(listed(left, installed));
  EXPECT_TRUE(listed(left, unrelated));
}

TEST_F(DeferredFiles, RebootMarkerExistsUntilTheNextStart) {
  // The marker file must both exist now and be queued in the pending list for removal at the next
  // start.
  ASSERT_TRUE(writeRebootMarker(folder_));
  std::u16string marker = folder_ + u"\\reboot.dat";
  EXPECT_NE(GetFileAttributesW(wide(marker)), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(listed(pendingOperations(), marker));
  DeleteFileW(wide(marker));
}

}  // namespace
}  // namespace tessaron::testing
