// Scratch folders and registry keys for the platform and log tests, removed again by the
// test that made them.
#pragma once

#include <windows.h>

#include <string>

namespace tessaron::testing {

// A fresh, empty folder below the temporary folder; removed with everything in it when
// the object goes out of scope.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::u16string& name);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::u16string& path() const { return path_; }
  std::u16string operator/(const std::u16string& name) const { return path_ + u"\\" + name; }

 private:
  std::u16string path_;
};

// `prefix`, "-" and the running test's name: CTest runs tests in parallel processes, so
// each test needs folders and keys of its own.
std::u16string uniqueForTest(const std::u16string& prefix);

// Deletes a folder and everything in it; true when it is gone.
bool removeFolderTree(const std::u16string& path);

// A registry key below `root` (in `view`) deleted with everything below it, independently
// of the layer under test, when the object goes out of scope (and once before, so a
// crashed earlier run cannot spoil the test).
class ScratchKey {
 public:
  ScratchKey(HKEY root, const std::u16string& subPath, REGSAM view = 0);
  ~ScratchKey();
  ScratchKey(const ScratchKey&) = delete;
  ScratchKey& operator=(const ScratchKey&) = delete;

  HKEY root() const { return root_; }
  const std::u16string& subPath() const { return subPath_; }

 private:
  void remove();
  HKEY root_;
  std::u16string subPath_;
  REGSAM view_;
};

// Whether the key exists in the view, asked of Windows directly.
bool rawKeyExists(HKEY root, const std::u16string& subPath, REGSAM view = 0);

std::string readFileBytes(const std::u16string& path);
void writeFileBytes(const std::u16string& path, const std::string& bytes);

}  // namespace tessaron::testing
