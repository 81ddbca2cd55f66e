// Deleting keys and values, path operations, registry views and all-users operations
// against Wine's registry.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/text.h"
#include "file_test_support.h"
#include "platform/registry_key_win.h"
#include "platform/registry_paths_win.h"

namespace tessaron::testing {
namespace {

// Opens the key under root, creating it if it is missing, since flags 0 means open-or-create where
// kRegOpenOnly would not create. The ASSERT only returns from this helper, so a failure ends this
// call and not the calling test; the streamed path names the key that could not be made. The view
// bits are added to the access mask.
void createKey(HKEY root, const std::u16string& subPath, REGSAM view = 0) {
  RegKey key;
  ASSERT_NE(key.open(root, subPath, 0, kRegAccessReadWrite | view), RegOpenResult::Failed) << utf16ToUtf8(subPath);
}

// True only when IsWow64Process succeeds and reports that the process runs under WOW64. A process
// that is not running under WOW64 gets false, so the view checks below are skipped for it.
bool runsOn64BitWindows() {
  BOOL wow64 = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

class RegistryDeleteTest : public ::testing::Test {
 protected:
  // Each test gets its own key name from uniqueForTest. scratch_ is declared after base_ because
  // members are initialized in declaration order, and scratch_ is constructed from base_.
  const std::u16string base_ = uniqueForTest(u"Software\\TessaronTest-c");
  ScratchKey scratch_{HKEY_CURRENT_USER, base_};
};

TEST_F(RegistryDeleteTest, DeleteSubkeyRemovesWholeTreesAndReportsWhatHappened) {
  createKey(HKEY_CURRENT_USER, base_ + u"\\Tree\\A\\A1\\A2");
  createKey(HKEY_CURRENT_USER, base_ + u"\\Tree\\B");
  createKey(HKEY_CURRENT_USER, base_ + u"\\Full\\Child");
  createKey(HKEY_CURRENT_USER, base_ + u"\\Empty");
  RegKey base;
  // kRegOpenOnly with delete access only: the base key must already exist (the createKey calls
  // made it), and only the right to delete below it is asked for.
  ASSERT_EQ(base.open(HKEY_CURRENT_USER, base_, kRegOpenOnly, kRegAccessDelete), RegOpenResult::Opened);

  // A plain delete (flags 0) removes Tree together with its nested subkeys A\A1\A2 and B. Deleting
  // the same name a second time reports NotFound instead of failing.
  EXPECT_EQ(base.deleteSubkey(u"Tree", 0, 0), RegDeleteResult::Deleted);
  EXPECT_FALSE(rawKeyExists(HKEY_CURRENT_USER, base_ + u"\\Tree"));
  EXPECT_EQ(base.deleteSubkey(u"Tree", 0, 0), RegDeleteResult::NotFound);

  // The last error is zeroed first, so the check below proves that deleteSubkey itself set
  // ERROR_DIR_NOT_EMPTY when kRegDeleteOnlyIfEmpty met a child key.
  SetLastError(0);
  EXPECT_EQ(base.deleteSubkey(u"Full", kRegDeleteOnlyIfEmpty, 0), RegDeleteResult::NotEmpty);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_TRUE(rawKeyExists(HKEY_CURRENT_USER, base_ + u"\\Full\\Child"));
  EXPECT_EQ(base.deleteSubkey(u"Empty", kRegDeleteOnlyIfEmpty, 0), RegDeleteResult::Deleted);
  EXPECT_EQ(base.deleteSubkey(u"Missing", kRegDeleteOnlyIfEmpty, 0), RegDeleteResult::NotFound);

  RegKey valued;
  ASSERT_EQ(valued.open(HKEY_CURRENT_USER, base_ + u"\\Full\\Child", kRegOpenOnly, kRegAccessReadWrite),
            RegOpenResult::Opened);
  ASSERT_TRUE(valued.writeDword(u"x", 1));
  // openSub moves base down to Full, so the next deleteSubkey is relative to Full. Child has no
  // subkeys but does hold one value, and that value alone stops it from counting as empty.
  EXPECT_EQ(base.openSub(u"Full", kRegOpenOnly, kRegAccessDelete), RegOpenResult::Opened);
  EXPECT_EQ(base.deleteSubkey(u"Child", kRegDeleteOnlyIfEmpty, 0), RegDeleteResult::NotEmpty);  // values count
  // close returns base to base_, the key it had open before openSub.
  base.close();

  // An empty subkey name is rejected as BadPath rather than deleting the opened key itself. A
  // RegKey that was never opened reports NotFound.
  EXPECT_EQ(base.deleteSubkey(u"", 0, 0), RegDeleteResult::BadPath);
  RegKey closed;
  EXPECT_EQ(closed.deleteSubkey(u"Full", 0, 0), RegDeleteResult::NotFound);
}

TEST_F(RegistryDeleteTest, PathDeletesAcceptEveryNotationAndRejectUnknownRoots) {
  createKey(HKEY_CURRENT_USER, base_ + u"\\Named\\Inner");
  createKey(HKEY_CURRENT_USER, base_ + u"\\Marked");
  // Both the full root name with a trailing backslash and the short root with a leading backslash
  // are accepted. Each delete removes the key with its whole subtree; Named still had Inner.
  EXPECT_EQ(deletePath(u"HKEY_CURRENT_USER\\" + base_ + u"\\Named\\", 0, 0), RegDeleteResult::Deleted);
  EXPECT_FALSE(rawKeyExists(HKEY_CURRENT_USER, base_ + u"\\Named"));
  EXPECT_EQ(deletePath(u"\\HKCU\\" + base_ + u"\\Marked", 0, 0), RegDeleteResult::Deleted);
  EXPECT_EQ(deletePath(u"HKCU\\" + base_ + u"\\Marked", 0, 0), RegDeleteResult::NotFound);
  EXPECT_EQ(deletePath(u"HKCU\\" + base_ + u"\\No\\Such\\Key", 0, 0), RegDeleteResult::NotFound);
  SetLastError(0);
  // An unknown root name gives BadPath and leaves 161 as the last error. The same code is expected
  // for the other malformed paths in these tests.
  EXPECT_EQ(deletePath(u"HKCUX\\" + base_, 0, 0), RegDeleteResult::BadPath);
  EXPECT_EQ(GetLastError(), 161u);
  // A path that names only a root is refused and no hive is touched. The base key is checked to
  // have survived every failed call before deleteTree removes it.
  EXPECT_EQ(deletePath(u"\\HKCU", 0, 0), RegDeleteResult::BadPath);  // a root is not deleted
  EXPECT_TRUE(rawKeyExists(HKEY_CURRENT_USER, base_));
  EXPECT_EQ(deleteTree(HKEY_CURRENT_USER, base_, 0, 0), RegDeleteResult::Deleted);
  EXPECT_FALSE(rawKeyExists(HKEY_CURRENT_USER, base_));
}

TEST_F(RegistryDeleteTest, ValuePathsWriteAndDeleteOneValue) {
  // In a value path the last component, InstallDir, is the value name and everything before it is
  // the key. writeTextPath creates that key, since Values did not exist.
  const std::u16string valuePath = u"\\HKCU\\" + base_ + u"\\Values\\InstallDir";
  EXPECT_TRUE(writeTextPath(valuePath, std::u16string_view(u"C:\\Caf\u00E9")));
  // A narrow string_view selects the 8-bit overload, which is read back with readText. The wide
  // text stores é and is compared as UTF-16.
  EXPECT_TRUE(writeTextPath(u"\\HKCU\\" + base_ + u"\\Values\\Ansi", std::string_view("8-bit")));
  RegKey key;
  ASSERT_EQ(key.open(HKEY_CURRENT_USER, base_ + u"\\Values", kRegOpenOnly, kRegAccessRead), RegOpenResult::Opened);
  EXPECT_EQ(key.readWideText(u"InstallDir", u""), u"C:\\Caf\u00E9");
  EXPECT_EQ(key.readText(u"Ansi", ""), "8-bit");

  EXPECT_EQ(deleteValuePath(u"HKCU\\" + base_ + u"\\Values\\InstallDir"), RegDeleteResult::Deleted);
  // key was opened before the delete, and its handle still sees that the value is gone.
  EXPECT_FALSE(key.valueExists(u"InstallDir"));
  EXPECT_EQ(deleteValuePath(u"HKCU\\" + base_ + u"\\Values\\InstallDir"), RegDeleteResult::NotFound);
  // A missing key reports NotFound just as a missing value does. An unknown root is BadPath, and
  // the Ansi value beside it stays untouched.
  EXPECT_EQ(deleteValuePath(u"HKCU\\" + base_ + u"\\Nowhere\\InstallDir"), RegDeleteResult::NotFound);
  EXPECT_EQ(deleteValuePath(u"HKXX\\" + base_ + u"\\Values\\Ansi"), RegDeleteResult::BadPath);
  EXPECT_TRUE(key.valueExists(u"Ansi"));

  SetLastError(0);
  // A path with no backslash cannot be split into a root and a key, so it fails with the same last
  // error as an unknown root. An unknown root also makes the write fail.
  EXPECT_FALSE(writeTextPath(u"NoBackslash", std::u16string_view(u"x")));
  EXPECT_EQ(GetLastError(), 161u);
  EXPECT_FALSE(writeTextPath(u"HKXX\\Software\\Value", std::u16string_view(u"x")));
}

TEST_F(RegistryDeleteTest, KeyExistsOpensAndClosesAgain) {
  createKey(HKEY_CURRENT_USER, base_ + u"\\Exists");
  // keyExists finds the key both without flags and with the extra kRegExistsForReading flag.
  EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, base_ + u"\\Exists"));
  EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, base_ + u"\\Exists", kRegExistsForReading));
  SetLastError(0);
  // A missing key gives false and leaves ERROR_FILE_NOT_FOUND as the last error.
  EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, base_ + u"\\Missing"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The key can be deleted right away: keyExists held no handle on it.
  EXPECT_EQ(deleteTree(HKEY_CURRENT_USER, base_ + u"\\Exists", 0, 0), RegDeleteResult::Deleted);
}

TEST(RegistryViews, KeysAreCreatedAndDeletedInTheViewAsked) {
  const std::u16string subPath = u"Software\\TessaronTest-c-view";
  // Pairs the view under test with its opposite. The loop runs first with the 64-bit view as
  // target, then with the 32-bit one.
  struct View {
    REGSAM view;
    REGSAM other;
  };
  for (View v : {View{kRegView64, kRegView32}, View{kRegView32, kRegView64}}) {
    // One scratch key per view is made inside the loop, so each pass gets its own pair, and both
    // are destroyed at the end of the pass.
    ScratchKey scratch64(HKEY_LOCAL_MACHINE, subPath, kRegView64);
    ScratchKey scratch32(HKEY_LOCAL_MACHINE, subPath, kRegView32);
    createKey(HKEY_LOCAL_MACHINE, subPath + u"\\Inner", v.view);
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, subPath + u"\\Inner", v.view));
    // The other-view checks run only when the process is under WOW64; in that case the key must
    // not be visible in the opposite view.
    if (runsOn64BitWindows()) {
      EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, subPath, v.other)) << "view " << v.view;
      // Deleting in the other view finds nothing and leaves the key alone.
      EXPECT_EQ(deleteTree(HKEY_LOCAL_MACHINE, subPath, 0, v.other), RegDeleteResult::NotFound);
    }
    EXPECT_TRUE(rawKeyExists(HKEY_LOCAL_MACHINE, subPath + u"\\Inner", v.view));
    // deletePath takes the view in its last argument, and deleting the parent path removes Inner
    // with it.
    EXPECT_EQ(deletePath(u"\\HKLM\\" + subPath, 0, v.view), RegDeleteResult::Deleted) << "view " << v.view;
    EXPECT_FALSE(rawKeyExists(HKEY_LOCAL_MACHINE, subPath, v.view));
  }
}

TEST(RegistryAllUsers, DeletesBelowEveryProfileAndSucceedsWithNothingToDo) {
  std::vector<std::u16string> profiles;
  // listUserProfiles fills in profile names, and the loop checks that .DEFAULT is never among
  // them.
  ASSERT_TRUE(listUserProfiles(profiles));
  for (const std::u16string& profile : profiles) {
    EXPECT_FALSE(equalsIgnoreCase(profile, u".DEFAULT"));
  }
  // No profile has this key (or its hive is not even loaded): nothing to do is success.
  EXPECT_TRUE(deleteKeyAllUsers(u"Software\\TessaronTest-c-nowhere", 0, 0));
  EXPECT_TRUE(deleteValueAllUsers(u"Software\\TessaronTest-c-nowhere", u"Value", 0, 0));
  // With HKAU as the root, deletePath and deleteValuePath return Deleted even though the key is
  // missing from every profile; NotFound would be the result for an ordinary root.
  EXPECT_EQ(deletePath(u"\\HKAU\\Software\\TessaronTest-c-nowhere", 0, 0), RegDeleteResult::Deleted);
  EXPECT_EQ(deleteValuePath(u"\\HKAU\\Software\\TessaronTest-c-nowhere\\Value"), RegDeleteResult::Deleted);
}

TEST(RegistryAllUsers, ReachesTheCurrentUsersHiveWhenItIsListed) {
  const std::u16string subPath = u"Software\\TessaronTest-c-allusers";
  ScratchKey scratch(HKEY_CURRENT_USER, subPath);
  std::vector<std::u16string> profiles;
  ASSERT_TRUE(listUserProfiles(profiles));
  createKey(HKEY_CURRENT_USER, subPath + u"\\Key");
  RegKey valueKey;
  ASSERT_NE(valueKey.open(HKEY_CURRENT_USER, subPath, 0, kRegAccessReadWrite), RegOpenResult::Failed);
  ASSERT_TRUE(valueKey.writeDword(u"Value", 1));
  bool listed = false;
  // The current user's hive is located by looking, under HKEY_USERS, for the key just created
  // through HKEY_CURRENT_USER in each listed profile. If no profile has it, the all-users calls
  // cannot reach it, so the test is skipped.
  for (const std::u16string& profile : profiles) listed |= rawKeyExists(HKEY_USERS, profile + u"\\" + subPath);
  if (!listed) GTEST_SKIP() << "the current user's hive is not among the listed profiles";

  EXPECT_TRUE(deleteValueAllUsers(subPath, u"Value", 0, 0));
  // valueKey is still open on the key, and it sees the value removed through the all-users call.
  EXPECT_FALSE(valueKey.valueExists(u"Value"));
  EXPECT_TRUE(deleteKeyAllUsers(subPath + u"\\Key", 0, 0));
  EXPECT_FALSE(rawKeyExists(HKEY_CURRENT_USER, subPath + u"\\Key"));
}

}  // namespace
}  // namespace tessaron::testing
