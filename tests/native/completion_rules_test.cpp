#include <gtest/gtest.h>

#include "core/text.h"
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
    for (const std::u16string& entry : c.entries) names += utf16ToUtf8(entry) + " ";
    EXPECT_EQ(holdsOnlyShellViewFiles(c.entries), c.onlyViewFiles) << names;
  }
}

}  // namespace
}  // namespace tessaron
