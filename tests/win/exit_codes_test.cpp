// The codes a run ends with, judged from here with GetExitCodeProcess: the classic ones (1
// after any installation run, 0 after an uninstallation unless cancelled) and the standard
// ones a product can ask for, which the uninstaller takes from the registration. Also the
// command lines that deployment scripts build from argument lists.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>

#include "core/text.h"
#include "engine_process.h"
#include "format/option_bits.h"
#include "platform/win_text_win.h"
#include "test_installers.h"
#include "uninstall/uninstall_start_texts.h"
#include "uninstall_test_state.h"

namespace tessaron::testing {
namespace {

using namespace std::chrono_literals;

// Python's subprocess.list2cmdline: an argument with white space (or an empty one) is
// quoted whole; backslashes are doubled only before a quote, the closing one included.
std::u16string list2cmdline(const std::vector<std::u16string>& arguments) {
  std::u16string line;
  for (const std::u16string& argument : arguments) {
    if (!line.empty()) line += u' ';
    bool quote = argument.empty() || argument.find_first_of(u" \t") != std::u16string::npos;
    if (quote) line += u'"';
    size_t backslashes = 0;
    for (char16_t c : argument) {
      if (c == u'\\') {
        ++backslashes;
        continue;
      }
      if (c == u'"') {
        line.append(backslashes * 2 + 1, u'\\');
      } else {
        line.append(backslashes, u'\\');
      }
      backslashes = 0;
      line += c;
    }
    line.append(quote ? backslashes * 2 : backslashes, u'\\');
    if (quote) line += u'"';
  }
  return line;
}

class ExitCodes : public ::testing::Test {
 protected:
  void SetUp() override {
    std::u16string test = asciiToUtf16(::testing::UnitTest::GetInstance()->current_test_info()->name());
    product_ = u"Exit Codes & 100% " + test;
    forgetProduct(product_);
    root_ = makeScratchFolder(u"exit-codes-" + test);
    removeTree(root_);
    CreateDirectoryW(wide(root_), nullptr);
    installDir_ = root_ + u"\\app dir";
  }
  void TearDown() override {
    forgetPendingOperationsUnder(root_);
    removeTree(root_);
    forgetProduct(product_);
  }

  std::u16string installer(const std::u16string& version, uint32_t style, uint32_t firstFlags = 0,
                           uint32_t secondFlags = 0) {
    InstallProject project = testProject(product_, version, installDir_);
    project.productFlags |= combineOptionWords(firstFlags, secondFlags | kSecondSkipGreeting);
    project.extra.exitCodeStyle = style;
    std::u16string path = root_ + u"\\setup-" + version + u".exe";
    EXPECT_TRUE(writeTestInstaller(path, project, {testFile("app.txt", utf16ToUtf8(version))}));
    return path;
  }

  DWORD run(const std::u16string& program, const std::u16string& arguments, int preferredButton = 0) {
    EngineRun result = runEngine(program, arguments, 60000, preferredButton);
    EXPECT_FALSE(result.timedOut) << utf16ToUtf8(arguments);
    return result.exitCode;
  }

  // The replacement waiting for the next start is not carried out: its temporary file
  // would keep the folder from being removed at the end.
  void dropPendingReplacements() {
    std::vector<std::u16string> pending = pendingFileOperations();
    for (size_t i = 0; i + 1 < pending.size(); i += 2) {
      std::u16string source = pending[i].substr(std::min(pending[i].find_first_not_of(u"\\?"), pending[i].size()));
      if (startsWithIgnoreCase(source, root_)) DeleteFileW(wide(source));
    }
    forgetPendingOperationsUnder(root_);
  }

  // Every outcome in turn, for a product with the given exit-code style.
  std::vector<DWORD> everyOutcome(uint32_t style) {
    std::vector<DWORD> codes;
    codes.push_back(run(installer(u"1.0", style), u"/silent"));
    // Installing again asks first (not automatic): No cancels.
    codes.push_back(run(installer(u"1.0", style), u"", IDNO));
    // A file in use is replaced at the next start; the restart question is answered No.
    std::u16string target = installDir_ + u"\\app.txt";
    HANDLE lock = CreateFileW(wide(target), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(lock, INVALID_HANDLE_VALUE);
    codes.push_back(run(installer(u"1.1", style, kFirstReplaceInUseFiles, kSecondAskReboot), u"/a", IDNO));
    // Without the replacement option the file in use cannot be written: a failure.
    codes.push_back(run(installer(u"1.2", style), u"/silent"));
    CloseHandle(lock);
    dropPendingReplacements();

    std::u16string uninstaller = installDir_ + u"\\uninstall\\uninstall.exe";
    codes.push_back(run(uninstaller, u"/silent /u:\"No Such Product 4711\""));
    codes.push_back(run(uninstaller, u"/u:\"" + product_ + u"\"", IDNO));
    lock = CreateFileW(wide(target), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    codes.push_back(run(uninstaller, u"/silent /u:\"" + product_ + u"\""));
    CloseHandle(lock);
    codes.push_back(run(uninstaller, u"/silent /u:\"" + product_ + u"\""));
    EXPECT_FALSE(pathExists(target));
    EXPECT_TRUE(waitUntil([&] { return !pathExists(installDir_); }, 20s)) << "the uninstaller stayed";
    return codes;
  }

  std::u16string product_;
  std::u16string root_;
  std::u16string installDir_;
};

TEST_F(ExitCodes, ClassicCodesStayWithoutTheOption) {
  // installed, cancelled, restart needed, failed; not installed, cancelled, failed, removed
  EXPECT_EQ(everyOutcome(0), (std::vector<DWORD>{1, 1, 1, 1, 0, 1, 0, 0}));
}

TEST_F(ExitCodes, StandardCodesForInstallerAndUninstaller) {
  EXPECT_EQ(everyOutcome(1), (std::vector<DWORD>{0, 1602, 3010, 1603, 1605, 1602, 1603, 0}));
}

TEST_F(ExitCodes, ArgumentListsQuotedWholeReachTheSwitches) {
  // A folder with spaces and a trailing backslash, as a script would pass it.
  std::u16string folder = root_ + u"\\Program Files\\Caf\u00E9 & Co\\";
  std::u16string arguments = list2cmdline({u"/d:" + folder, u"/silent"});
  ASSERT_EQ(arguments.substr(0, 4), u"\"/d:");
  EXPECT_EQ(run(installer(u"1.0", 1), arguments), 0u);
  std::u16string installed = root_ + u"\\Program Files\\Caf\u00E9 & Co\\app.txt";
  EXPECT_EQ(fileText(installed), "1.0");

  // The uninstaller with its switch quoted whole, name and all.
  std::u16string uninstaller = root_ + u"\\Program Files\\Caf\u00E9 & Co\\uninstall\\uninstall.exe";
  EXPECT_EQ(run(uninstaller, list2cmdline({u"/u:" + product_, u"/silent"})), 0u);
  EXPECT_FALSE(pathExists(installed));
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide(uninstallKeyPath(product_)), 0, KEY_READ, &key), ERROR_SUCCESS);
  if (key) RegCloseKey(key);
}

}  // namespace
}  // namespace tessaron::testing
