/*
 * Checks the pure string helpers that build and take apart backslash-separated paths: joining two
 * pieces, finding and changing an extension, stepping up to a parent folder, taking the last
 * component, and testing for blank text. Each test runs a small table of input and expected output
 * through one helper and prints the input on failure. The cases pin down edge cases:
 * drive-relative "C:" prefixes, runs of backslashes, dots inside folder names, empty inputs and
 * network paths that start with two backslashes.
 */
#include <gtest/gtest.h>

#include "core/path_text.h"
#include "core/text.h"

namespace tessaron {
namespace {

// However many backslashes end the first piece and start the second, the join ends up with exactly
// one between them, as in "C:\dir\\" plus "\x" giving "C:\dir\x". Nothing is added after a bare
// "C:", and an empty piece yields the other piece.
TEST(JoinPath, AddsExactlyTheSeparatorThePiecesNeed) {
  struct Case {
    std::u16string a, b, expected;
  };
  const Case cases[] = {
      {u"C:", u"x", u"C:x"},  // drive-relative: no separator after the colon
      {u"C:\\dir\\", u"\\x", u"C:\\dir\\x"},
      {u"C:\\dir\\\\", u"\\x", u"C:\\dir\\x"},
      {u"C:\\dir", u"x", u"C:\\dir\\x"},
      {u"C:\\dir\\", u"x", u"C:\\dir\\x"},
      {u"C:\\dir", u"\\x", u"C:\\dir\\x"},
      {u"C:\\", u"x\\y.txt", u"C:\\x\\y.txt"},
      {u"", u"x", u"x"},
      {u"C:\\dir", u"", u"C:\\dir"},
      {u"", u"", u""},
      {u"\\\\server\\share", u"file", u"\\\\server\\share\\file"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(joinPath(c.a, c.b), c.expected) << utf16ToUtf8(c.a) << " + " << utf16ToUtf8(c.b);
  }
}

// The result is the position of the last dot in the whole string, or -1 when the last component
// has none. For "C:\a\b.c.d" that is 8. A trailing backslash leaves an empty last component, so it
// gives -1.
TEST(ExtensionIndex, FindsTheDotOfTheLastComponentOnly) {
  struct Case {
    std::u16string path;
    long expected;
  };
  const Case cases[] = {
      {u"C:\\a.b\\c", -1},  // the dot belongs to a folder
      {u"C:\\a\\b.c.d", 8},
      {u"file.txt", 4},
      {u"file", -1},
      {u"", -1},
      {u".profile", 0},
      {u"C:\\dir\\name.", 11},
      {u"C:\\dir.x\\", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(extensionIndex(c.path), c.expected) << utf16ToUtf8(c.path);
}

// The extension may be given with or without its dot, and only the last dot of the file name is
// replaced. An empty extension or an empty path returns the path unchanged.
TEST(ChangeExtension, ReplacesOrAddsAndLeavesEmptyInputsAlone) {
  struct Case {
    std::u16string path, extension, expected;
  };
  const Case cases[] = {
      {u"C:\\dir\\setup.tmp", u"bat", u"C:\\dir\\setup.bat"},
      {u"C:\\dir\\setup.tmp", u".bat", u"C:\\dir\\setup.bat"},
      {u"C:\\dir\\setup", u"bat", u"C:\\dir\\setup.bat"},
      {u"C:\\a.b\\setup", u"log", u"C:\\a.b\\setup.log"},  // the folder's dot stays
      {u"C:\\a\\b.c.d", u"e", u"C:\\a\\b.c.e"},
      {u"C:\\dir\\setup.tmp", u"", u"C:\\dir\\setup.tmp"},
      {u"", u"bat", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(changeExtension(c.path, c.extension), c.expected) << utf16ToUtf8(c.path);
  }
}

// Trailing backslashes are dropped before stepping up, so "D:\a\b\c\\" gives "D:\a\b". A drive
// root or a single relative name gives "". lastPathComponent also splits at "/".
TEST(ParentFolder, WalksUpAndAlwaysGetsShorter) {
  struct Case {
    std::u16string path, expected;
  };
  const Case cases[] = {
      {u"D:\\a\\b\\c", u"D:\\a\\b"},
      {u"D:\\a\\b\\c\\\\", u"D:\\a\\b"},
      {u"D:\\a", u"D:"},
      {u"D:\\", u""},
      {u"relative", u""},
      {u"\\\\server\\share", u"\\\\server"},
  };
  for (const Case& c : cases) EXPECT_EQ(parentFolderOf(c.path), c.expected) << utf16ToUtf8(c.path);
  EXPECT_EQ(lastPathComponent(u"C:\\dir/x\\setup.exe"), u"setup.exe");
  EXPECT_EQ(lastPathComponent(u"setup.exe"), u"setup.exe");
}

TEST(IsBlank, OnlySpacesAndTabsAreBlank) {
  // Empty text counts as blank; any character other than a space or a tab makes the text
  // non-blank.
  EXPECT_TRUE(isBlank(u""));
  EXPECT_TRUE(isBlank(u" \t "));
  EXPECT_FALSE(isBlank(u" 1.0 "));
}

}  // namespace
}  // namespace tessaron
