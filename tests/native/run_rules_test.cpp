/*
 * Checks the engine's run decisions from the installed and new version strings: the run kind,
 * whether an uninstall must come first, and refusal by a downgrade limit. It also covers parsing a
 * registry reference to the install folder, the command that uninstalls and then restarts the
 * installer, the restore point description and the drive type test. Versions compare part by part
 * as numbers, not as text.
 */
#include <gtest/gtest.h>

#include "core/text.h"
#include "engine/run_rules.h"

namespace tessaron {
namespace {

// Equal strings give Reinstall. An extra part makes "1.0.0" later than "1.0", 10 beats 8 as a
// number, and a letter suffix makes "2.0a" later than "2.0". Comparison turned off, or an empty
// version on either side, gives ReinstallUncompared.
TEST(RunRules, RunKindFromTheTwoVersions) {
  struct Case {
    std::u16string oldVersion, newVersion;
    bool compare;
    RunKind kind;
  };
  const Case cases[] = {
      {u"1.0", u"1.0", true, RunKind::Reinstall},
      {u"1.0", u"1.0.0", true, RunKind::Upgrade},  // more numbers are a later version
      {u"1.8", u"1.10", true, RunKind::Upgrade},
      {u"2.0", u"1.5", true, RunKind::Downgrade},
      {u"2.0a", u"2.0", true, RunKind::Downgrade},
      {u"1.0", u"2.0", false, RunKind::ReinstallUncompared},
      {u"", u"2.0", true, RunKind::ReinstallUncompared},
      {u"1.0", u"", true, RunKind::ReinstallUncompared},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decideRunKind(c.oldVersion, c.newVersion, c.compare), c.kind)
        << utf16ToUtf8(c.oldVersion) << " -> " << utf16ToUtf8(c.newVersion);
  }
}

TEST(RunRules, MustUninstallAndDowngradeLimits) {
  // With the flag set, an empty second version forces the uninstall, and so does a third version
  // below the second. The limit refuses a second version below the first, compared as numbers, and
  // an empty limit refuses nothing.
  EXPECT_FALSE(mustUninstallFirst(false, u"", u"1.0"));
  EXPECT_TRUE(mustUninstallFirst(true, u"", u"9.9"));       // any installed version
  EXPECT_TRUE(mustUninstallFirst(true, u"2.0", u"1.9"));
  EXPECT_FALSE(mustUninstallFirst(true, u"2.0", u"2.0"));
  EXPECT_TRUE(refusedByDowngradeLimit(u"1.8", u"1.5"));
  EXPECT_FALSE(refusedByDowngradeLimit(u"1.8", u"1.10"));  // numbers, not text
  EXPECT_FALSE(refusedByDowngradeLimit(u"", u"0.1"));
}

TEST(RunRules, InstallationFolderFromARegistryValue) {
  // Only the exact, case-sensitive prefixes HKLM and HKCU are accepted. The last backslash
  // separates the value name from the key path, and a prefix with nothing after it is refused.
  auto reference = registryFolderReference(u"HKLM\\Software\\Vendor\\App\\Path");
  ASSERT_TRUE(reference);
  EXPECT_EQ(reference->root, u"HKLM");
  EXPECT_EQ(reference->keyPath, u"Software\\Vendor\\App");
  EXPECT_EQ(reference->valueName, u"Path");
  EXPECT_TRUE(registryFolderReference(u"HKCU\\Dir"));
  EXPECT_FALSE(registryFolderReference(u"HKU\\Software\\x"));
  EXPECT_FALSE(registryFolderReference(u"%ProgramFiles%\\App"));
  EXPECT_FALSE(registryFolderReference(u"hklm\\Software\\x"));  // the prefix is exact
  EXPECT_FALSE(registryFolderReference(u"HKLM\\"));
}

TEST(RunRules, CommandThatRestartsTheInstallerAfterTheUninstall) {
  // The inner double quotes of the restart command become backticks, so the whole command fits
  // inside one quoted /r: argument appended to the uninstall command. The description adds a space
  // and the version only when the version is not empty.
  EXPECT_EQ(uninstallThenRestartCommand(u"\"C:\\App\\setup.exe\" /u:\"App\"", u"\"D:\\Setup.exe\" /d:\"E:\\X\""),
            u"\"C:\\App\\setup.exe\" /u:\"App\" /r:\"`D:\\Setup.exe` /d:`E:\\X`\"");
  EXPECT_EQ(restorePointDescription(u"Hello", u"1.2"), u"Hello 1.2");
  EXPECT_EQ(restorePointDescription(u"Hello", u""), u"Hello");
  EXPECT_TRUE(isPortableDriveType(2));
  EXPECT_FALSE(isPortableDriveType(3));
}

}  // namespace
}  // namespace tessaron
