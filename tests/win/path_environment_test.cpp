// UpdateSystemPath against the prefix's real system environment key. The value is saved
// first and put back afterwards, whatever happens in between; one test owns the value, so
// parallel test processes never race on it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "engine_process.h"
#include "platform/win_text_win.h"
#include "scripting/path_environment.h"
#include "scripting/path_environment_win.h"

namespace tessaron::testing {
namespace {

// Raw type and bytes of a value, so that a restore puts back exactly what was there, including
// REG_EXPAND_SZ and the original length.
struct StoredValue {
  bool present = false;
  DWORD type = 0;
  std::vector<BYTE> data;
};

// Returns nullptr when the key cannot be opened; the callers test for it.
HKEY openEnvironment() {
  HKEY key = nullptr;
  RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide(std::u16string(kSystemEnvironmentKey)), 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                &key);
  return key;
}

// Reads twice, first for the size and then for the data; present stays false when the key or value
// is missing or the second read fails, and data is trimmed to the size that read reported.
StoredValue readPath() {
  StoredValue value;
  HKEY key = openEnvironment();
  if (!key) return value;
  DWORD size = 0;
  if (RegQueryValueExW(key, L"Path", nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
    value.data.resize(size);
    value.present = RegQueryValueExW(key, L"Path", nullptr, &value.type, value.data.data(), &size) == ERROR_SUCCESS;
    value.data.resize(size);
  }
  RegCloseKey(key);
  return value;
}

// An absent value is deleted rather than written empty, so a Path that did not exist is absent
// again afterwards.
void writePath(const StoredValue& value) {
  HKEY key = openEnvironment();
  ASSERT_NE(key, nullptr);
  if (value.present) {
    RegSetValueExW(key, L"Path", 0, value.type, value.data.data(), static_cast<DWORD>(value.data.size()));
  } else {
    RegDeleteValueW(key, L"Path");
  }
  RegCloseKey(key);
}

// Stored as REG_SZ, so a value that UpdateSystemPath rewrote shows by its type.
void setPathText(const std::u16string& text) {
  StoredValue value;
  value.present = true;
  value.type = REG_SZ;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(text.c_str());
  // The copied bytes include the closing NUL.
  value.data.assign(bytes, bytes + (text.size() + 1) * sizeof(char16_t));
  writePath(value);
}

std::u16string pathText() {
  StoredValue value = readPath();
  // Byte count halved to characters, then trailing NULs stripped so comparisons ignore the
  // terminator.
  std::u16string text(reinterpret_cast<const char16_t*>(value.data.data()), value.data.size() / sizeof(char16_t));
  while (!text.empty() && text.back() == u'\0') text.pop_back();
  return text;
}

// Puts the machine's search path back however the test ends.
class SearchPathRestorer {
 public:
  // Reads the value on construction and writes it back in the destructor, so it is restored even
  // when an ASSERT ends the test early.
  SearchPathRestorer() : saved_(readPath()) {}
  ~SearchPathRestorer() { writePath(saved_); }

 private:
  StoredValue saved_;
};

TEST(UpdateSystemPath, AddsAndRemovesTheProductFolderInTheRealRegistry) {
  SearchPathRestorer restorer;
  std::u16string installDir = makeScratchFolder(u"path-product");
  CreateDirectoryW(wide(installDir + u"\\bin"), nullptr);
  // An upper-case copy checks that matching the installation folder ignores letter case.
  std::u16string upperInstallDir = installDir;
  for (char16_t& c : upperInstallDir) c = foldToUpper(c);
  std::string log;
  SystemPathContext context;
  context.installDir = installDir;
  // Collects every logged line; the end of the test checks that only one step wrote anything.
  context.log = [&log](std::u16string_view line) { log += utf16ToUtf8(line); };
  const std::u16string base = u"C:\\windows\\system32;C:\\windows";
  // Longer than the 4096 characters a plain registry text read takes.
  std::u16string longValue;
  while (longValue.size() < 6000) longValue += u"C:\\Some\\Long\\Folder\\Name;";

  // One case: the text stored first, whether to add or remove, the setting passed to
  // UpdateSystemPath, and the text expected afterwards.
  struct Step {
    const char* what;
    std::u16string before;
    bool add;
    std::u16string setting;
    std::u16string after;
  };
  const Step steps[] = {
      {"add the installation directory", base, true, u"", base + u";" + installDir},
      {"add it again in other letters", base + u";" + upperInstallDir + u";C:\\x", true, u"",
       base + u";" + upperInstallDir + u";C:\\x"},
      {"add after a trailing separator", base + u";", true, u"bin", base + u";" + installDir + u"\\bin"},
      {"remove in other letters", base + u";" + upperInstallDir + u";C:\\x", false, u"", base + u";C:\\x"},
      {"remove the last entry", base + u";" + installDir, false, u"", base},
      {"remove what is not there", base, false, u"", base},
      {"remove a folder that does not exist", base + u";C:\\gone\\tool", false, u"C:\\gone\\tool", base},
      {"add a folder that does not exist", base, true, u"missing", base},
      {"an empty search path stays empty", u"", true, u"", u""},
      {"remove from a long search path", longValue + installDir + u";C:\\Last", false, u"", longValue + u"C:\\Last"},
      {"add to a long search path", longValue + u"C:\\Last", true, u"", longValue + u"C:\\Last;" + installDir},
  };
  // Each step starts from a freshly written REG_SZ value, so no step depends on the one before.
  for (const Step& step : steps) {
    setPathText(step.before);
    // An empty return means UpdateSystemPath reported no error.
    EXPECT_EQ(UpdateSystemPath(step.add, step.setting, context), u"") << step.what;
    EXPECT_EQ(utf16ToUtf8(pathText()), utf16ToUtf8(step.after)) << step.what;
    DWORD expectedType = step.before != step.after ? REG_EXPAND_SZ : REG_SZ;  // untouched when unchanged
    // For example, the first step changes the text and expects REG_EXPAND_SZ, while "remove what
    // is not there" keeps base and stays REG_SZ.
    EXPECT_EQ(readPath().type, expectedType) << step.what;
  }
  // Only the missing folder was worth a line.
  EXPECT_EQ(log, "Couldn't add \"" + utf16ToUtf8(installDir) + "\\missing\" to the PATH because it does not exist.\r\n");
}

}  // namespace
}  // namespace tessaron::testing
