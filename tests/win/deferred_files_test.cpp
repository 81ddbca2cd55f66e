// Deleting and moving files now or at the next start, against the real registry value and
// real locked files of the test prefix.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/text.h"
#include "engine_process.h"
#include "platform/registry_key_win.h"
#include "platform/win_text_win.h"
#include "uninstall/deferred_files_win.h"
#include "uninstall/pending_renames.h"

namespace tessaron::testing {
namespace {

constexpr char16_t kSessionManager[] = u"SYSTEM\\CurrentControlSet\\Control\\Session Manager";

std::vector<std::u16string> pendingOperations() {
  RegKey key;
  key.open(HKEY_LOCAL_MACHINE, std::u16string(kSessionManager), kRegOpenOnly, KEY_QUERY_VALUE);
  std::optional<RegistryValue> value = key.readValue(u"PendingFileRenameOperations");
  std::vector<std::u16string> entries;
  if (!value) return entries;
  std::u16string list(reinterpret_cast<const char16_t*>(value->data.data()), value->data.size() / 2);
  for (const std::string& entry : splitMultiString(utf16ToUtf8(list))) entries.push_back(utf8ToUtf16(entry));
  return entries;
}

void setPendingOperations(const std::vector<std::u16string>& entries) {
  RegKey key;
  key.open(HKEY_LOCAL_MACHINE, std::u16string(kSessionManager), kRegOpenOnly, KEY_SET_VALUE);
  if (entries.empty()) key.deleteValue(u"PendingFileRenameOperations");
  else key.writeStrings(u"PendingFileRenameOperations", entries);
}

bool listed(const std::vector<std::u16string>& entries, const std::u16string& path) {
  for (const std::u16string& entry : entries) {
    size_t start = entry.find_first_not_of(u"\\?!");
    if (start != std::u16string::npos && equalsIgnoreCase(entry.substr(start), path)) return true;
  }
  return false;
}

void writeText(const std::u16string& path, const char* text) {
  writeWholeFile(path, std::vector<unsigned char>(text, text + strlen(text)));
}

class DeferredFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = pendingOperations();
    folder_ = makeScratchFolder(u"deferred");
  }
  void TearDown() override { setPendingOperations(saved_); }
  std::vector<std::u16string> saved_;
  std::u16string folder_;
};

TEST_F(DeferredFiles, MissingFilesCountAsRemovedOnlyWhenAsked) {
  std::u16string missing = folder_ + u"\\never-there.txt";
  EXPECT_FALSE(removeFile(missing, 0));
  EXPECT_TRUE(removeFile(missing, kRemoveMissingIsDone));
  EXPECT_FALSE(removeFile(missing, kRemoveRebootFallback));  // nothing to defer
  EXPECT_FALSE(listed(pendingOperations(), missing));
  EXPECT_FALSE(removeFile(u"", kRemoveMissingIsDone));
}

TEST_F(DeferredFiles, ReadOnlyAndEmptyOnlyRules) {
  std::u16string file = folder_ + u"\\readonly.txt";
  writeText(file, "x");
  SetFileAttributesW(wide(file), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(removeFile(file, kRemoveKeepAttributes));
  EXPECT_FALSE(removeFile(file, kRemoveOnlyIfEmpty));  // one byte long
  EXPECT_TRUE(removeFile(file, 0));
  EXPECT_EQ(GetFileAttributesW(wide(file)), INVALID_FILE_ATTRIBUTES);
}

TEST_F(DeferredFiles, LockedFileIsDeletedAtTheNextStartWithTheFallback) {
  std::u16string file = folder_ + u"\\locked.txt";
  writeText(file, "in use");
  HANDLE lock = CreateFileW(wide(file), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(removeFile(file, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_TRUE(removeFile(file, kRemoveRebootFallback));
  EXPECT_TRUE(listed(pendingOperations(), file));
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
  EXPECT_TRUE(moveFile(source, target, kMoveAtReboot));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUSY));
  EXPECT_TRUE(listed(pendingOperations(), target));
  setPendingOperations(saved_);
  EXPECT_TRUE(moveFile(source, target, 0));  // replaces the existing target now
  std::vector<unsigned char> moved = readWholeFile(target);
  EXPECT_EQ(std::string(moved.begin(), moved.end()), "new");
  std::u16string sub = folder_ + u"\\sub";
  EXPECT_TRUE(moveFile(target, sub + u"\\", kMoveIntoFolder | kMoveCreateFolder));
  EXPECT_NE(GetFileAttributesW(wide(sub + u"\\target.txt")), INVALID_FILE_ATTRIBUTES);
  DeleteFileW(wide(sub + u"\\target.txt"));
  RemoveDirectoryW(wide(sub));
}

TEST_F(DeferredFiles, ForgetsOnlyTheOperationsOnGivenFiles) {
  std::u16string installed = folder_ + u"\\installed.dll";
  std::u16string unrelated = folder_ + u"\\unrelated.dll";
  setPendingOperations({u"\\??\\" + installed, u"", u"\\??\\" + unrelated, u""});
  std::string key = utf16ToAnsi(installed);
  for (char& c : key) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  forgetPendingDeletions({key}, false);
  std::vector<std::u16string> left = pendingOperations();
  EXPECT_FALSE(listed(left, installed));
  EXPECT_TRUE(listed(left, unrelated));
}

TEST_F(DeferredFiles, RebootMarkerExistsUntilTheNextStart) {
  ASSERT_TRUE(writeRebootMarker(folder_));
  std::u16string marker = folder_ + u"\\reboot.dat";
  EXPECT_NE(GetFileAttributesW(wide(marker)), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(listed(pendingOperations(), marker));
  DeleteFileW(wide(marker));
}

}  // namespace
}  // namespace tessaron::testing
