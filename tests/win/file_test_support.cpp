/*
 * Provides the throwaway folders and registry keys that the Windows tests use. ScratchFolder and
 * ScratchKey both clear their target when built and again when destroyed, so leftovers from a
 * crashed earlier run cannot spoil a test. ScratchFolder relies on removeFolderTree, which walks a
 * folder depth-first with FindFirstFileW. ScratchKey splits its sub-path so that it can delete the
 * last key from its parent. The byte helpers convert between std::string and the byte vectors of
 * readWholeFile and writeWholeFile.
 */
#include "file_test_support.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/text.h"
#include "engine_process.h"
#include "platform/win_text_win.h"

namespace tessaron::testing {

ScratchFolder::ScratchFolder(const std::u16string& name) {
  wchar_t temp[MAX_PATH];
  // GetTempPathW returns the folder with a closing backslash, so the name is appended directly;
  // the folder is then cleared and created again empty.
  GetTempPathW(MAX_PATH, temp);
  path_ = fromWide(temp) + u"tessaron-c-" + name;
  removeFolderTree(path_);
  CreateDirectoryW(wide(path_), nullptr);
}

ScratchFolder::~ScratchFolder() { removeFolderTree(path_); }

std::u16string uniqueForTest(const std::u16string& prefix) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // current_test_info is null outside a running test, and the fixed suffix keeps the helper usable
  // there.
  return prefix + u"-" + (test ? asciiToUtf16(test->name()) : u"outside-a-test");
}

bool removeFolderTree(const std::u16string& path) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(wide(path + u"\\*"), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::u16string name = fromWide(found.cFileName);
      // Skipping "." and ".." keeps the recursion from climbing back into the folder itself or
      // into its parent.
      if (name == u"." || name == u"..") continue;
      std::u16string child = path + u"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        removeFolderTree(child);
      } else {
        // Resetting the attributes first lets read-only files be deleted too.
        SetFileAttributesW(wide(child), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(wide(child));
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(wide(path));
  // Success is judged by the path being gone rather than by RemoveDirectoryW's result, so a folder
  // that never existed also counts as removed.
  return GetFileAttributesW(wide(path)) == INVALID_FILE_ATTRIBUTES;
}

ScratchKey::ScratchKey(HKEY root, const std::u16string& subPath, REGSAM view)
    : root_(root), subPath_(subPath), view_(view) {
  remove();
}

ScratchKey::~ScratchKey() { remove(); }

void ScratchKey::remove() {
  size_t slash = subPath_.rfind(u'\\');
  // A sub-path without a backslash has an empty parent, so the key is deleted directly below root;
  // "Software\\X\\Y" opens "Software\\X" and deletes the tree "Y". If the parent cannot be opened,
  // there is nothing to remove.
  std::u16string parent = slash == std::u16string::npos ? u"" : subPath_.substr(0, slash);
  std::u16string name = slash == std::u16string::npos ? subPath_ : subPath_.substr(slash + 1);
  HKEY key = nullptr;
  if (RegOpenKeyExW(root_, wide(parent), 0, KEY_ALL_ACCESS | view_, &key) != ERROR_SUCCESS) return;
  RegDeleteTreeW(key, wide(name));
  RegCloseKey(key);
}

bool rawKeyExists(HKEY root, const std::u16string& subPath, REGSAM view) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, wide(subPath), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::string readFileBytes(const std::u16string& path) {
  std::vector<unsigned char> bytes = readWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

void writeFileBytes(const std::u16string& path, const std::string& bytes) {
  writeWholeFile(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

}  // namespace tessaron::testing
