// The firewall phase and the restore point in real installs: what Wine's firewall object
// answers reaches the log and the uninstall record, a malformed line stops the installer
// before it touches anything, and a restore point that cannot be opened is logged with its
// reason while the installation goes on.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/text.h"
#include "engine_process.h"
#include "format/option_bits.h"
#include "platform/win_text_win.h"
#include "run/startup_texts.h"
#include "test_installers.h"

namespace tessaron::testing {
namespace {

// Each test takes its product name and scratch folder from its own test name. Both are cleared
// before and after the test, so parallel or repeated runs never see each other's installs.
class FirewallAndRestorePoint : public ::testing::Test {
 protected:
  void SetUp() override {
    std::u16string test = asciiToUtf16(::testing::UnitTest::GetInstance()->current_test_info()->name());
    product_ = u"Firewall Test " + test;
    forgetProduct(product_);
    root_ = makeScratchFolder(u"firewall-" + test);
    removeTree(root_);
    CreateDirectoryW(wide(root_), nullptr);
    installDir_ = root_ + u"\\app";
  }
  void TearDown() override {
    removeTree(root_);
    forgetProduct(product_);
  }

  InstallProject project() {
    InstallProject p = testProject(product_, u"1.0", installDir_);
    // logAlways makes the engine write Install.log even on a clean run, and every test here reads
    // that log.
    p.extra.logAlways = true;
    return p;
  }

  EngineRun install(const InstallProject& p) {
    std::u16string installer = root_ + u"\\setup.exe";
    EXPECT_TRUE(writeTestInstaller(installer, p, {testFile("server.exe", "program")}));
    return runEngine(installer, u"/silent");
  }

  std::string log() { return fileText(installDir_ + u"\\uninstall\\Install.log"); }

  std::u16string product_;
  std::u16string root_;
  std::u16string installDir_;
};

TEST_F(FirewallAndRestorePoint, ExceptionsAreLoggedAndTheUnkeptOnesRecordedForUninstall) {
  InstallProject p = project();
  // There are four lines: a port entry, a program below %InstallDir%, a program that is not
  // installed, and a port whose last field is 1. The checks expect 8080, with third field 3, to be
  // added for both TCP and UDP, and 9090, with third field 1, for TCP only.
  p.extra.firewallText =
      u"8080;Web;3;0\r\n"
      u"%InstallDir%\\server.exe;Server;;0\r\n"
      u"missing.exe;Gone;0;0\r\n"
      u"9090;Kept;1;1\r\n";
  EngineRun run = install(p);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 1u);
  const std::string text = log();
  const std::string program = utf16ToUtf8(installDir_) + "\\server.exe";
  for (const std::string& line :
       {std::string("Added firewall exception: TCP port 8080\r\n"), std::string("Added firewall exception: UDP port 8080\r\n"),
        "Added firewall exception: " + program + "\r\n",
        "Failed to add firewall exception for \"" + utf16ToUtf8(installDir_) + "\\missing.exe\": file does not exist\r\n",
        std::string("Added firewall exception: TCP port 9090\r\n")}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n--- log:\n" << text;
  }
  const std::string record = fileText(installDir_ + u"\\uninstall\\Uninstall.DAT");
  // The record keeps the first two lines exactly as written. The missing.exe entry and the 9090
  // entry are left out, as the two checks after it confirm.
  EXPECT_NE(record.find("[Firewall]\r\n8080;Web;3;0\r\n%InstallDir%\\server.exe;Server;;0\r\n"), std::string::npos)
      << record;
  EXPECT_EQ(record.find("missing.exe"), std::string::npos);
  EXPECT_EQ(record.find("9090"), std::string::npos);

  // Uninstalling through the recorded uninstaller must succeed while the record holds a firewall
  // section.
  EngineRun removed = runEngine(installDir_ + u"\\uninstall\\uninstall.exe", u"/silent /u:\"" + product_ + u"\"");
  EXPECT_EQ(removed.exitCode, 0u);
}

TEST_F(FirewallAndRestorePoint, MalformedLineStopsTheInstallerBeforeAnythingIsInstalled) {
  InstallProject p = project();
  // The second line has three fields where the first has four, and that one short line rejects the
  // whole installer.
  p.extra.firewallText = u"8080;Web;3;0\r\nserver.exe;Server;0\r\n";
  EngineRun run = install(p);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 1u);
  // The error text is built by corruptInstallerText with 90. The missing install folder checked
  // next shows that nothing was written before the rejection.
  EXPECT_EQ(run.standardError, utf16ToUtf8(corruptInstallerText(u"", 90)) + "\r\n");
  EXPECT_EQ(GetFileAttributesW(wide(installDir_)), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FirewallAndRestorePoint, RestorePointThatCannotOpenIsLoggedAndTheRunGoesOn) {
  InstallProject p = project();
  p.productFlags2 |= kFlags2RestorePoint;
  EngineRun run = install(p);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 1u);
  // The program file still arriving shows that the failed restore point did not stop the
  // installation.
  EXPECT_EQ(fileText(installDir_ + u"\\server.exe"), "program");
  const std::string text = log();
  size_t at = text.find("Creating restore point...FAILED\r\n");
  ASSERT_NE(at, std::string::npos) << text;
  // The reason follows on its own line.
  size_t reasonStart = at + std::string("Creating restore point...FAILED\r\n").size();
  // The reason is the text from just after the FAILED line up to the next CRLF; an empty reason
  // would mean the line was written without its cause.
  std::string reason = text.substr(reasonStart, text.find("\r\n", reasonStart) - reasonStart);
  EXPECT_FALSE(reason.empty());
  // No commit message may appear, since no restore point was opened that could be committed.
  EXPECT_EQ(text.find("Failed to commit restore point."), std::string::npos);
}

}  // namespace
}  // namespace tessaron::testing
