// Adding a product's folder to the system search path and taking it out again.
#include <gtest/gtest.h>

#include <string>

#include "core/text.h"
#include "scripting/path_environment.h"

namespace tessaron {
namespace {

// An empty setting gives the installation folder itself. A relative setting is joined with exactly
// one backslash, even when the folder already ends in one. A setting that starts with a drive
// letter, a colon and a backslash, or with two backslashes, is returned unchanged.
TEST(SearchPathFolder, EmptyAbsoluteAndRelativeSettings) {
  EXPECT_EQ(searchPathFolder(u"", u"C:\\App"), u"C:\\App");
  EXPECT_EQ(searchPathFolder(u"bin", u"C:\\App"), u"C:\\App\\bin");
  EXPECT_EQ(searchPathFolder(u"tools\\bin", u"C:\\App\\"), u"C:\\App\\tools\\bin");
  EXPECT_EQ(searchPathFolder(u"d:\\Shared\\bin", u"C:\\App"), u"d:\\Shared\\bin");
  EXPECT_EQ(searchPathFolder(u"\\\\server\\tools", u"C:\\App"), u"\\\\server\\tools");
  // Neither a drive root nor a network path: joined like any other name.
  EXPECT_EQ(searchPathFolder(u"D:bin", u"C:\\App"), u"C:\\App\\D:bin");
}

// result is compared only when edit is Changed; otherwise it is left empty.
struct EditCase {
  std::u16string value;
  std::u16string folder;
  SearchPathEdit edit;
  std::u16string result;  // the value written back when changed
};

// Takes either addToSearchPath or removeFromSearchPath, so the add and remove tables share one
// loop. The label shows the value and the folder when a case fails.
void expectEdits(const EditCase* cases, size_t count, SearchPathResult (*edit)(std::u16string_view, std::u16string_view)) {
  for (size_t i = 0; i < count; ++i) {
    const EditCase& c = cases[i];
    SearchPathResult result = edit(c.value, c.folder);
    std::string label = utf16ToUtf8(c.value) + " | " + utf16ToUtf8(c.folder);
    EXPECT_EQ(result.edit, c.edit) << label;
    if (c.edit == SearchPathEdit::Changed) EXPECT_EQ(utf16ToUtf8(result.value), utf16ToUtf8(c.result)) << label;
  }
}

// Entries are matched whole and without regard to case, so "c:\APP" already counts as present and
// "C:\App2" does not. A trailing ";" is reused rather than doubled: "C:\Windows;C:\Tools;" plus
// "C:\App" gives "C:\Windows;C:\Tools;C:\App". An empty folder changes nothing.
TEST(SearchPath, AddingAppendsOnceWithOneSeparator) {
  const EditCase cases[] = {
      {u"C:\\Windows;C:\\Tools", u"C:\\App", SearchPathEdit::Changed, u"C:\\Windows;C:\\Tools;C:\\App"},
      {u"C:\\Windows;C:\\Tools;", u"C:\\App", SearchPathEdit::Changed, u"C:\\Windows;C:\\Tools;C:\\App"},
      {u"C:\\Windows;c:\\APP;C:\\Tools", u"C:\\App", SearchPathEdit::Unchanged, u""},
      {u"C:\\App;C:\\Tools", u"C:\\App", SearchPathEdit::Unchanged, u""},
      {u"C:\\Windows;C:\\APP", u"C:\\App", SearchPathEdit::Unchanged, u""},
      {u"C:\\App", u"c:\\app", SearchPathEdit::Unchanged, u""},
      {u"C:\\App;", u"C:\\App", SearchPathEdit::Unchanged, u""},
      // Only whole entries count: a longer folder or one that merely ends the same is not it.
      {u"C:\\App2;C:\\Windows", u"C:\\App", SearchPathEdit::Changed, u"C:\\App2;C:\\Windows;C:\\App"},
      {u"C:\\Windows;D:\\Old\\C:\\App", u"C:\\App", SearchPathEdit::Changed,
       u"C:\\Windows;D:\\Old\\C:\\App;C:\\App"},
      {u"C:\\Windows", u"", SearchPathEdit::Unchanged, u""},
  };
  expectEdits(cases, std::size(cases), addToSearchPath);
}

// Only the first matching entry goes. A leading entry takes the ";" after it, and any later entry
// takes the ";" before it. So "C:\Windows;C:\App;" becomes "C:\Windows;", and
// "C:\App;C:\Tools;C:\App" keeps its second "C:\App".
TEST(SearchPath, RemovingTakesTheFirstWholeEntryAndItsSeparator) {
  const EditCase cases[] = {
      {u"C:\\Windows;c:\\APP;C:\\Tools", u"C:\\App", SearchPathEdit::Changed, u"C:\\Windows;C:\\Tools"},
      {u"C:\\App;C:\\Tools", u"C:\\App", SearchPathEdit::Changed, u"C:\\Tools"},
      {u"C:\\Windows;C:\\App", u"C:\\App", SearchPathEdit::Changed, u"C:\\Windows"},
      {u"C:\\Windows;C:\\App;", u"C:\\App", SearchPathEdit::Changed, u"C:\\Windows;"},
      {u"C:\\App", u"C:\\App", SearchPathEdit::Changed, u""},
      {u"C:\\App;C:\\Tools;C:\\App", u"C:\\App", SearchPathEdit::Changed, u"C:\\Tools;C:\\App"},
      {u"C:\\Windows;C:\\Tools", u"C:\\App", SearchPathEdit::Unchanged, u""},
      {u"C:\\App2;C:\\MyC:\\App", u"C:\\App", SearchPathEdit::Unchanged, u""},
      // A blank folder would otherwise take out the first ";" and join two entries.
      {u"C:\\Windows;C:\\Tools", u"", SearchPathEdit::Unchanged, u""},
      // A relative folder (no installation directory) is not cut out of a longer entry.
      {u"C:\\Tools\\bin;C:\\Windows", u"bin", SearchPathEdit::Unchanged, u""},
  };
  expectEdits(cases, std::size(cases), removeFromSearchPath);
}

TEST(SearchPath, AddThenRemoveGivesTheValueBack) {
  const std::u16string values[] = {u"C:\\Windows", u"C:\\Windows;", u"C:\\Windows;C:\\Tools"};
  for (const std::u16string& value : values) {
    // The folder contains a space and is removed below in a different case, so both matching rules
    // are exercised on the round trip.
    SearchPathResult added = addToSearchPath(value, u"C:\\Program Files\\App");
    ASSERT_EQ(added.edit, SearchPathEdit::Changed);
    SearchPathResult removed = removeFromSearchPath(added.value, u"c:\\program files\\app");
    ASSERT_EQ(removed.edit, SearchPathEdit::Changed);
    // A value that ended with ";" loses it: the ";" before the last entry goes with it.
    std::u16string expected = value.back() == u';' ? value.substr(0, value.size() - 1) : value;
    EXPECT_EQ(removed.value, expected);
  }
}

TEST(SearchPath, AValueBeyondTheFirst4096CharactersIsEditedWhole) {
  std::u16string longValue;
  while (longValue.size() < 6000) longValue.append(u"C:\\Some\\Long\\Folder\\Name;");
  longValue.append(u"C:\\App;C:\\Last");

  SearchPathResult removed = removeFromSearchPath(longValue, u"C:\\App");
  ASSERT_EQ(removed.edit, SearchPathEdit::Changed);
  // Seven characters go: "C:\App" with one of the separators beside it, which leaves
  // "...\Name;C:\Last".
  EXPECT_EQ(removed.value.size(), longValue.size() - 7);
  EXPECT_EQ(removed.value.substr(removed.value.size() - 13), u"\\Name;C:\\Last");

  // The add search also reaches past the 4096th character, finds the entry in another case and
  // leaves the value alone.
  EXPECT_EQ(addToSearchPath(longValue, u"c:\\app").edit, SearchPathEdit::Unchanged);
}

TEST(SearchPath, AddingStopsAtTheEnvironmentLimit) {
  std::u16string folder = u"C:\\App";
  // The value is filled so that it, plus ";" plus the six-character folder, lands exactly on
  // kMaxSearchPathLength; one more character makes the add fail with TooLong.
  std::u16string fits(kMaxSearchPathLength - folder.size() - 1, u'x');
  SearchPathResult added = addToSearchPath(fits, folder);
  ASSERT_EQ(added.edit, SearchPathEdit::Changed);
  EXPECT_EQ(added.value.size(), kMaxSearchPathLength);

  std::u16string tooLong = fits + u"x";
  EXPECT_EQ(addToSearchPath(tooLong, folder).edit, SearchPathEdit::TooLong);
  EXPECT_EQ(searchPathTooLongLine(folder),
            u"Couldn't add \"C:\\App\" to the PATH because the PATH would be longer than 32766 characters.\r\n");
}

TEST(SearchPath, MissingFolderLine) {
  // The line quotes the folder and ends with CR LF, like the too-long line above.
  EXPECT_EQ(missingSearchPathFolderLine(u"C:\\App\\bin"),
            u"Couldn't add \"C:\\App\\bin\" to the PATH because it does not exist.\r\n");
}

}  // namespace
}  // namespace tessaron
