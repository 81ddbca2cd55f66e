// The overwrite rules in a real installation: one installer whose items each meet a
// prepared target, then the files and the log lines checked case by case.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/text.h"
#include "engine_process.h"
#include "format/option_bits.h"
#include "platform/win_text_win.h"
#include "test_installers.h"

namespace tessaron::testing {
namespace {

// Every packed file carries this time. The prepared targets are timed relative to it: kOlder is
// one hour earlier and kNewer one day later.
constexpr StoredTime kStored{2024, 5, 1, 12, 0, 0};

// The time is built as local time and converted to UTC before SetFileTime. The day-of-week field
// stays 0, which SystemTimeToFileTime ignores.
void setTime(const std::u16string& path, const StoredTime& t) {
  SYSTEMTIME local = {static_cast<WORD>(t.year), static_cast<WORD>(t.month), 0, static_cast<WORD>(t.day),
                      static_cast<WORD>(t.hour), static_cast<WORD>(t.minute), static_cast<WORD>(t.second), 0};
  FILETIME localTime, utc;
  SystemTimeToFileTime(&local, &localTime);
  LocalFileTimeToFileTime(&localTime, &utc);
  HANDLE file = CreateFileW(wide(path), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // Only the creation and last-write times are set; the last-access time is passed as null and
  // left as it is.
  SetFileTime(file, &utc, nullptr, &utc);
  CloseHandle(file);
}

enum class Existing { None, Text, Engine };  // Engine: a copy of the engine, version 39.0.1

// kind goes into destinationKind and mode into the entry's flags from bit 2 up. label is the
// version the packed item claims, and written says whether the target must end up holding "new".
struct Case {
  const char* name;
  uint32_t kind;
  uint32_t mode;
  Existing existing;
  StoredTime existingTime;
  const char* label;
  bool written;
  const char* logText;  // after the target path; nullptr: no line mentions the target
};

const StoredTime kOlder{2024, 5, 1, 11, 0, 0};
const StoredTime kNewer{2024, 5, 2, 12, 0, 0};
// These two straddle the stored time for kind 1: a target one second newer counts as up to date,
// while one two seconds older is replaced.
const StoredTime kOneSecondLater{2024, 5, 1, 12, 0, 1};
const StoredTime kTwoSecondsEarlier{2024, 5, 1, 11, 59, 58};

// All cases go into a single installer and a single run, so each target needs its own file name,
// and its log line is found by its full path.
const Case kCases[] = {
    {"always-over-older.txt", 0, 0, Existing::Text, kNewer, "", true, nullptr},
    {"never.txt", 0, 1, Existing::Text, kOlder, "", false, nullptr},
    {"only-if-exists.txt", 0, 2, Existing::None, kOlder, "", false,
     " was not installed because it does not already exist.\r\n"},
    {"only-if-absent-present.txt", 0, 3, Existing::Text, kOlder, "", false,
     " was not installed because it already exists.\r\n"},
    {"only-if-absent-absent.txt", 0, 3, Existing::None, kOlder, "", true, nullptr},
    {"only-if-older-newer.txt", 0, 4, Existing::Text, kNewer, "", false,
     " was not installed because the existing file is newer.\r\n"},
    {"only-if-older-older.txt", 0, 4, Existing::Text, kOlder, "", true, nullptr},
    {"shared-one-second.txt", 1, 0, Existing::Text, kOneSecondLater, "", false, " is up to date.\r\n"},
    {"shared-two-seconds.txt", 1, 0, Existing::Text, kTwoSecondsEarlier, "", true,
     " is out of date and will be replaced.\r\n"},
    {"versioned-plain-older.txt", 9, 0, Existing::Text, kOlder, "", true,
     " needs replacement because its date (2024/05/01 12:00:00) is newer than 2024/05/01 11:00:00\r\n"},
    {"versioned-same-version.exe", 9, 0, Existing::Engine, kOlder, "39.0.1", false,
     " was not installed because its version (39.0.1) is not newer than 39.0.1\r\n"},
    {"system-newer-version.exe", 6, 0, Existing::Engine, kOlder, "40.0", true,
     " needs replacement because its version (40.0) is newer than 39.0.1 and its date (2024/05/01 12:00:00) "
     "is newer than 2024/05/01 11:00:00\r\n"},
    {"versioned-newer-version-older-date.exe", 9, 0, Existing::Engine, kNewer, "40.0", false,
     " was not installed because its date (2024/05/01 12:00:00) is not newer than 2024/05/02 12:00:00.\r\n"},
};

TEST(InstallOverwrite, EachModeAndKindRuleWritesOrSkipsWithItsLogLine) {
  const std::u16string product = u"Overwrite Rules Test";
  forgetProduct(product);
  std::u16string root = makeScratchFolder(u"overwrite");
  removeTree(root);
  std::u16string installDir = root + u"\\app";
  std::u16string targets = root + u"\\targets";
  CreateDirectoryW(wide(root), nullptr);
  CreateDirectoryW(wide(targets), nullptr);

  InstallProject project = testProject(product, u"1.0", installDir);
  project.extra.logAlways = true;
  project.sharedPath = targets;
  std::vector<InstallerFile> files;
  for (const Case& c : kCases) {
    std::u16string target = targets + u"\\" + asciiToUtf16(c.name);
    InstallerFile file = testFile(c.name, "new", kStored);
    file.entry.destinationKind = c.kind;
    // Shifting by 2 places the mode above the two lowest flag bits; mode 3, for example, gives
    // flags 12.
    file.entry.flags = c.mode << 2;
    file.entry.label = c.label;
    file.entry.destination = target;
    files.push_back(file);
    if (c.existing == Existing::Text) writeWholeFile(target, {'o', 'l', 'd'});
    // The engine copy carries version 39.0.1, against which the case labels 39.0.1 and 40.0 are
    // compared.
    if (c.existing == Existing::Engine) CopyFileW(wide(enginePath()), wide(target), FALSE);
    // The time is set after the write or copy, because either of them would otherwise leave the
    // target with the current time.
    if (c.existing != Existing::None) setTime(target, c.existingTime);
  }
  std::u16string installer = root + u"\\setup.exe";
  ASSERT_TRUE(writeTestInstaller(installer, project, files));
  EngineRun run = runEngine(installer, u"/silent");
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 1u);

  std::string log = fileText(installDir + u"\\uninstall\\Install.log");
  ASSERT_NE(log, "<missing>");
  for (const Case& c : kCases) {
    std::u16string target = targets + u"\\" + asciiToUtf16(c.name);
    std::string content = fileText(target);
    // Printing only the first three characters is enough to tell "new" from what the target held
    // before.
    EXPECT_EQ(content == "new", c.written) << c.name << ": " << content.substr(0, 3);
    std::string targetText = utf16ToUtf8(target);
    if (c.logText) {
      EXPECT_NE(log.find(targetText + c.logText), std::string::npos) << c.name;
    } else {
      // Without a log text, no line may hold the target path followed by a space, and every listed
      // message begins with a space.
      EXPECT_EQ(log.find(targetText + " "), std::string::npos) << c.name;
    }
  }
  // No failure summary may appear, because a file skipped under these rules is not an error.
  EXPECT_EQ(log.find("*** FAILURE SUMMARY ***"), std::string::npos);
  removeTree(root);
  forgetProduct(product);
}

}  // namespace
}  // namespace tessaron::testing
