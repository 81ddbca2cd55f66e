/*
 * Checks the parser that splits a registry path text into a root and a subpath, the splitter that
 * separates a value name from its key, and the builder of a key's display text. The tables fix
 * which spellings of each root are accepted: short or long name, at most one leading backslash,
 * and a lowercase short name. They also fix that a closing backslash is dropped from the subpath
 * and which inputs give no result at all.
 */
#include <gtest/gtest.h>

#include "core/text.h"
#include "platform/registry_path.h"

namespace tessaron {
namespace {

// Each row gives an input and the root and subpath it must yield; a bare root such as "\HKLM" or
// "HKEY_USERS" gives an empty subpath.
TEST(RegistryPath, EveryNotationOfARootNamesTheSameKey) {
  struct Case {
    std::u16string path;
    RegistryRoot root;
    std::u16string subPath;
  };
  const Case cases[] = {
      {u"HKLM\\Software\\Product", RegistryRoot::LocalMachine, u"Software\\Product"},
      {u"HKEY_LOCAL_MACHINE\\Software\\Product", RegistryRoot::LocalMachine, u"Software\\Product"},
      {u"\\HKLM\\Software\\Product", RegistryRoot::LocalMachine, u"Software\\Product"},
      {u"\\HKEY_LOCAL_MACHINE\\Software\\Product", RegistryRoot::LocalMachine, u"Software\\Product"},
      {u"hkcu\\Software\\Product\\", RegistryRoot::CurrentUser, u"Software\\Product"},
      {u"HKEY_CURRENT_USER\\Software", RegistryRoot::CurrentUser, u"Software"},
      {u"\\HKCR\\CLSID\\{1}", RegistryRoot::ClassesRoot, u"CLSID\\{1}"},
      {u"HKEY_CLASSES_ROOT\\.txt", RegistryRoot::ClassesRoot, u".txt"},
      {u"HKU\\.DEFAULT", RegistryRoot::Users, u".DEFAULT"},
      {u"HKEY_USERS\\S-1-5-18", RegistryRoot::Users, u"S-1-5-18"},
      {u"\\HKCC\\System", RegistryRoot::CurrentConfig, u"System"},
      {u"HKEY_CURRENT_CONFIG\\System", RegistryRoot::CurrentConfig, u"System"},
      {u"HKDD\\PerfStats", RegistryRoot::DynData, u"PerfStats"},
      {u"HKEY_DYN_DATA\\PerfStats", RegistryRoot::DynData, u"PerfStats"},
      {u"\\HKAU\\Software\\Product", RegistryRoot::AllUsers, u"Software\\Product"},
      // Bare roots: the marked form without its last backslash, and a name alone.
      {u"\\HKLM", RegistryRoot::LocalMachine, u""},
      {u"\\HKLM\\", RegistryRoot::LocalMachine, u""},
      {u"HKEY_USERS", RegistryRoot::Users, u""},
      {u"\\HKAU", RegistryRoot::AllUsers, u""},
  };
  for (const Case& c : cases) {
    // ASSERT rather than EXPECT here, because the next two checks dereference the optional, and
    // doing that on an empty one would be undefined.
    std::optional<RegistryPath> parsed = parseRegistryPath(c.path);
    ASSERT_TRUE(parsed) << utf16ToUtf8(c.path);
    EXPECT_EQ(parsed->root, c.root) << utf16ToUtf8(c.path);
    EXPECT_EQ(parsed->subPath, c.subPath) << utf16ToUtf8(c.path);
  }
}

// Each row must parse to no value; HKAU is accepted only after a single backslash, so its unmarked
// form sits here beside the near-miss names.
TEST(RegistryPath, UnknownRootsAreBadPaths) {
  const std::u16string bad[] = {
      u"HKLMX\\Software",            // an extra letter
      u"\\HKCUX\\Software",
      u"HKEY_LOCAL_MACHINES\\Software",
      u"HKAU\\Software",             // all users only in the marked form
      u"\\\\HKLM\\Software",         // one leading backslash at most
      u"Software\\Product",
      u"HKL\\Software",
      u"",
      u"\\",
  };
  for (const std::u16string& path : bad) EXPECT_FALSE(parseRegistryPath(path)) << utf16ToUtf8(path);
}

TEST(RegistryPath, ValuePathsSplitAtTheLastBackslash) {
  // The head keeps everything before the final backslash, root prefix included, and the tail is
  // the value name.
  std::optional<PathTail> split = splitAtLastBackslash(u"\\HKCU\\Software\\Product\\InstallDir");
  ASSERT_TRUE(split);
  EXPECT_EQ(split->head, u"\\HKCU\\Software\\Product");
  EXPECT_EQ(split->tail, u"InstallDir");
  // A closing backslash addresses the key's default value.
  split = splitAtLastBackslash(u"HKCU\\Software\\Product\\");
  ASSERT_TRUE(split);
  EXPECT_EQ(split->head, u"HKCU\\Software\\Product");
  EXPECT_EQ(split->tail, u"");
  // A text with no backslash has no key part, so the split yields no value.
  EXPECT_FALSE(splitAtLastBackslash(u"InstallDir"));
}

TEST(RegistryPath, KeyPathTextUsesTheLongNameAndClosesWithABackslash) {
  // The long name is used even for AllUsers, which shows as HKEY_USERS, and the text ends in a
  // backslash, so an empty subpath gives "HKEY_USERS\".
  EXPECT_EQ(registryKeyPathText(registryRootLongName(RegistryRoot::CurrentUser), u"Software\\Product"),
            u"HKEY_CURRENT_USER\\Software\\Product\\");
  EXPECT_EQ(registryKeyPathText(registryRootLongName(RegistryRoot::AllUsers), u""), u"HKEY_USERS\\");
}

}  // namespace
}  // namespace tessaron
