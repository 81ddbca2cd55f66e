// The file-system utilities on Wine's real file system.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/path_text.h"
#include "core/text.h"
#include "file_test_support.h"
#include "platform/file_system_win.h"
#include "platform/file_temp_names.h"

namespace tessaron::testing {
namespace {

// fileExists and folderExists must never both hold. Blank, whitespace-only and missing paths
// answer false to both, and a folder path with a closing backslash still counts as a folder.
TEST(FileSystem, ExistenceTestsTellFilesFromFolders) {
  ScratchFolder scratch(u"exists");
  std::u16string file = scratch / u"file.txt";
  writeFileBytes(file, "x");
  struct Case {
    std::u16string path;
    bool file, folder;
  };
  const Case cases[] = {
      {file, true, false},
      {scratch.path(), false, true},
      {scratch.path() + u"\\", false, true},
      {scratch / u"missing", false, false},
      {u"", false, false},
      {u"   ", false, false},
  };
  for (const Case& c : cases) {
    // Streaming the path as UTF-8 names the failing case in gtest's output, since the loop has no
    // index.
    EXPECT_EQ(fileExists(c.path), c.file) << utf16ToUtf8(c.path);
    EXPECT_EQ(folderExists(c.path), c.folder) << utf16ToUtf8(c.path);
  }
}

TEST(FileSystem, EnsureFolderCreatesEveryMissingParent) {
  ScratchFolder scratch(u"ensure");
  // None of a, a\b or a\b\c exists yet, so one ensureFolder call must create all three levels in
  // order.
  std::u16string deep = scratch / u"a\\b\\c";
  ASSERT_FALSE(folderExists(scratch / u"a"));
  EXPECT_TRUE(ensureFolder(deep));
  EXPECT_TRUE(folderExists(scratch / u"a"));
  EXPECT_TRUE(folderExists(scratch / u"a\\b"));
  EXPECT_TRUE(folderExists(deep));
  // Existing folders, with or without a closing backslash, succeed at once.
  EXPECT_TRUE(ensureFolder(deep));
  // This adds one new level, d, below the existing chain; the closing backslash must not be taken
  // as an empty last component.
  EXPECT_TRUE(ensureFolder(scratch / u"a\\b\\c\\d\\"));
  EXPECT_TRUE(folderExists(scratch / u"a\\b\\c\\d"));
}

TEST(FileSystem, EnsureFolderFailsOnBlankPathsAndOnFilesInTheWay) {
  ScratchFolder scratch(u"ensure-fail");
  // Clearing the last error before each call shows that ensureFolder itself set ERROR_DIRECTORY,
  // rather than an earlier call having left it.
  SetLastError(0);
  EXPECT_FALSE(ensureFolder(u""));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  SetLastError(0);
  EXPECT_FALSE(ensureFolder(u"  "));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));

  writeFileBytes(scratch / u"blocker", "x");
  // A plain file at the path is not accepted as a folder. A path below that file also fails, with
  // a nonzero last error, and the file stays in place.
  EXPECT_FALSE(ensureFolder(scratch / u"blocker"));
  EXPECT_FALSE(ensureFolder(scratch / u"blocker\\below"));
  EXPECT_NE(GetLastError(), 0u);
  EXPECT_TRUE(fileExists(scratch / u"blocker"));
}

TEST(FileSystem, MakeTempFileCreatesAUniqueFileWithTheExtension) {
  ScratchFolder scratch(u"temp");
  // Both spellings, with and without the dot, must give names ending in ".bat".
  for (std::u16string extension : {u"bat", u".bat"}) {
    std::u16string first = makeTempFile(scratch.path(), extension);
    std::u16string second = makeTempFile(scratch.path(), extension);
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    for (const std::u16string& path : {first, second}) {
      EXPECT_TRUE(fileExists(path)) << utf16ToUtf8(path);
      EXPECT_EQ(parentFolderOf(path), scratch.path());
      EXPECT_TRUE(startsWithIgnoreCase(lastPathComponent(path), kTempFilePrefix)) << utf16ToUtf8(path);
      EXPECT_EQ(path.substr(path.size() - 4), u".bat") << utf16ToUtf8(path);
    }
  }
  // Without an extension the file Windows made is the answer; only renamed files remain.
  std::u16string plain = makeTempFile(scratch.path(), u"");
  EXPECT_TRUE(fileExists(plain));
  WIN32_FIND_DATAW found;
  // The first entry comes from FindFirstFileW itself, so the do-while counts it before calling
  // FindNextFileW; the "." and ".." entries are folders and are skipped.
  HANDLE search = FindFirstFileW(reinterpret_cast<const wchar_t*>((scratch / u"*").c_str()), &found);
  int files = 0;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  // Two files for each of the two extensions plus the plain one make five; a leftover unrenamed
  // file from either loop pass would raise the count.
  EXPECT_EQ(files, 5);
}

TEST(FileSystem, MakeTempFileUsesTheTemporaryFolderAndRefusesMissingFolders) {
  std::u16string inTemp = makeTempFile(u"", u"log");
  ASSERT_FALSE(inTemp.empty());
  EXPECT_TRUE(fileExists(inTemp));
  // temporaryFolder() ends in a backslash, so one is appended to the parent before the comparison,
  // which ignores case. No ScratchFolder owns this file, so the test deletes it itself.
  EXPECT_TRUE(equalsIgnoreCase(parentFolderOf(inTemp) + u"\\", temporaryFolder()));
  DeleteFileW(reinterpret_cast<const wchar_t*>(inTemp.c_str()));

  ScratchFolder scratch(u"temp-missing");
  // A folder that does not exist gives an empty result instead of being created.
  EXPECT_EQ(makeTempFile(scratch / u"nowhere", u"bat"), u"");
}

TEST(FileSystem, TempNameFallbackFormsAFreeNameWithoutCreatingIt) {
  ScratchFolder scratch(u"temp-name");
  std::u16string name = makeTempName(scratch.path(), u".cmd", kTempFileStayInFolder);
  ASSERT_EQ(name.size(), scratch.path().size() + 1 + 11);  // "QXT" + 4 hex digits + ".cmd"
  EXPECT_EQ(parentFolderOf(name), scratch.path());
  EXPECT_EQ(name.substr(name.size() - 4), u".cmd");
  EXPECT_FALSE(fileExists(name));
  // Leaving out the extension gives ".tmp". The slice reuses the first name's length, which
  // matches because both extensions have four characters.
  EXPECT_EQ(makeTempName(scratch.path(), u"").substr(name.size() - 4), u".tmp");
}

}  // namespace
}  // namespace tessaron::testing
