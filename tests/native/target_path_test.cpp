/*
 * Checks how an installed file's target path is built. resolveAgainst joins a path onto a base
 * folder, and fileTarget chooses the base from the file's destination, its kind and whether it
 * goes to the uninstall data folder, and says whether the parent folder is to be created.
 * TargetFolders holds the install, shared, uninstall, font and system folders, plus a flag that
 * the third test sets for removable media.
 */
#include <gtest/gtest.h>

#include "core/text.h"
#include "engine/target_path.h"

namespace tessaron {
namespace {

TEST(TargetPath, ResolvesRelativePathsAgainstABase) {
  struct Case {
    std::u16string base, path, expected;
  };
  const Case cases[] = {
      {u"C:\\Program Files\\App", u"bin\\a.dll", u"C:\\Program Files\\App\\bin\\a.dll"},
      {u"C:\\Program Files\\App", u"..\\Common\\c.dll", u"C:\\Program Files\\Common\\c.dll"},
      {u"C:\\Program Files\\App", u"..\\..\\x.txt", u"C:\\x.txt"},
      {u"C:\\App", u"..\\..\\..\\x.txt", u"C:\\x.txt"},  // never above the drive
      {u"C:\\Program Files\\App", u"\\Tools\\t.exe", u"C:\\Tools\\t.exe"},
      {u"\\\\server\\share\\App", u"\\t.exe", u"\\\\server\\share\\t.exe"},
      {u"\\\\server\\share\\App", u"..\\..\\t.exe", u"\\\\server\\share\\t.exe"},
      {u"C:\\App", u"D:\\Other\\o.txt", u"D:\\Other\\o.txt"},
      {u"C:\\App", u"\\\\srv\\s\\o.txt", u"\\\\srv\\s\\o.txt"},
      {u"C:\\App\\", u"sub\\", u"C:\\App\\sub\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolveAgainst(c.base, c.path), c.expected) << utf16ToUtf8(c.base + u" + " + c.path);
  }
}

// Without a destination, the kind chooses the folder, and only the install folder (kind 0 and the
// startup kind 5) asks for its parent to be created. A destination ending in a backslash is a
// folder the source path goes under, while one without replaces the whole source path as a new
// name. A destination is resolved against the install or shared folder, even for uninstall files,
// and always creates its parent.
TEST(TargetPath, ChoosesTheFolderByDestinationOrKind) {
  TargetFolders folders{u"C:\\App", u"C:\\Common\\Shared", u"C:\\App\\uninstall", u"C:\\Windows\\Fonts",
                        u"C:\\Windows\\system32", false};
  struct Case {
    const char* what;
    std::u16string destination;  // also the expanded one
    uint32_t kind;
    bool toUninstall;
    std::u16string path;
    bool creates;
  };
  const Case cases[] = {
      {"install folder", u"", 0, false, u"C:\\App\\doc\\a.txt", true},
      {"startup kind", u"", 5, false, u"C:\\App\\doc\\a.txt", true},
      {"shared by kind", u"", 1, false, u"C:\\Common\\Shared\\doc\\a.txt", false},
      {"font", u"", 4, false, u"C:\\Windows\\Fonts\\doc\\a.txt", false},
      {"system", u"", 7, false, u"C:\\Windows\\system32\\doc\\a.txt", false},
      {"uninstall data folder", u"", 0, true, u"C:\\App\\uninstall\\doc\\a.txt", false},
      {"rename", u"b.txt", 0, false, u"C:\\App\\b.txt", true},
      {"rename shared", u"b.txt", 1, false, u"C:\\Common\\Shared\\b.txt", true},
      {"folder destination", u"data\\", 9, false, u"C:\\App\\data\\doc\\a.txt", true},
      {"destination path", u"..\\x\\y.txt", 0, false, u"C:\\x\\y.txt", true},
      {"destination wins over uninstall folder", u"z\\", 0, true, u"C:\\App\\z\\doc\\a.txt", true},
  };
  for (const Case& c : cases) {
    // The destination is passed twice, as written and as expanded, because these rows hold no
    // variables.
    FileTarget target = fileTarget(u"doc\\a.txt", c.destination, c.destination, c.kind, c.toUninstall, folders);
    EXPECT_EQ(utf16ToUtf8(target.path), utf16ToUtf8(c.path)) << c.what;
    EXPECT_EQ(target.createsParentFolder, c.creates) << c.what;
  }
}

TEST(TargetPath, SharedDestinationsOnRemovableMediaMustBePlainRelativeFolders) {
  // With the removable flag set, a shared file's destination is used only when it is a plain
  // relative folder. Absolute, variable and drive-relative destinations fall back to the shared
  // folder itself, while a bare file name still renames the file.
  TargetFolders folders{u"E:\\App", u"E:\\App\\Shared", u"E:\\App", u"F", u"S", true};
  struct Case {
    std::u16string destination;
    std::u16string path;
  };
  const Case cases[] = {
      {u"lib\\", u"E:\\App\\Shared\\lib\\a.dll"},
      {u"C:\\Windows\\", u"E:\\App\\Shared\\a.dll"},     // absolute: ignored
      {u"%SystemDir%\\", u"E:\\App\\Shared\\a.dll"},      // a variable: ignored
      {u"\\lib\\", u"E:\\App\\Shared\\a.dll"},            // drive-relative: ignored
      {u"b.dll", u"E:\\App\\Shared\\b.dll"},              // the rename still applies
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fileTarget(u"a.dll", c.destination, c.destination, 1, false, folders).path, c.path)
        << utf16ToUtf8(c.destination);
  }
}

}  // namespace
}  // namespace tessaron
