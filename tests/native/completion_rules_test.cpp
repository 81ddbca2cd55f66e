/*
 * Checks two completion rules with case tables. One is whether a folder's entries are only shell
 * view files, matched without regard to case, where an empty list counts as only view files. The
 * other is how an exit command line splits into program and arguments.
 */
#include <gtest/gtest.h>

#include "core/text.h"
#include "engine/exit_launch.h"
#include "engine/folder_leftovers.h"

namespace tessaron {
namespace {

TEST(CompletionRules, ShellViewFilesGoOnlyWithAnOtherwiseEmptyFolder) {
  struct Case {
    std::vector<std::u16string> entries;
    bool onlyViewFiles;
  };
  const Case cases[] = {
      {{}, true},
      {{u"desktop.ini"}, true},
      {{u"Thumbs.db", u"Desktop.INI"}, true},
      {{u"desktop.ini", u"readme.txt"}, false},
      {{u"thumbs.db", u"data"}, false},  // a sub-folder counts as content too
      {{u"desktop.ini.bak"}, false},
  };
  for (const Case& c : cases) {
    std::string names;
    // The entries are joined into one printable line so that a failing case names the folder
    // contents it was given.
    for (const std::u16string& entry : c.entries) names += utf16ToUtf8(entry) + " ";
    EXPECT_EQ(holdsOnlyShellViewFiles(c.entries), c.onlyViewFiles) << names;
  }
}

TEST(CompletionRules, TheExitCommandSplitsIntoProgramAndArguments) {
  struct Case {
    std::u16string commandLine, program, arguments;
  };
  // Blanks around an unquoted program are dropped, and a quoted program keeps its blanks and
  // percent sign. An unclosed quote takes the rest of the line as the program, with no arguments.
  const Case cases[] = {
      {u"\"C:\\Program Files\\App\\app.exe\" /first \"two words\"", u"C:\\Program Files\\App\\app.exe",
       u"/first \"two words\""},
      {u"  C:\\App\\app.exe   -x", u"C:\\App\\app.exe", u"-x"},
      {u"notepad.exe", u"notepad.exe", u""},
      {u"\"C:\\100% \u00DCn\u00EFc\u00F8d\u00E9\\a.exe\"", u"C:\\100% \u00DCn\u00EFc\u00F8d\u00E9\\a.exe", u""},
      {u"\"C:\\unclosed\\a.exe -x", u"C:\\unclosed\\a.exe -x", u""},
      {u"", u"", u""},
  };
  for (const Case& c : cases) {
    ProgramAndArguments split = splitProgramAndArguments(c.commandLine);
    EXPECT_EQ(split.program, c.program) << utf16ToUtf8(c.commandLine);
    EXPECT_EQ(split.arguments, c.arguments) << utf16ToUtf8(c.commandLine);
  }
}

}  // namespace
}  // namespace tessaron
