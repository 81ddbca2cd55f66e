// The engine's crash handlers, installed as start-up installs them: a C++ exception that
// nothing catches takes the same road as a fault and leaves Install.log with the crash
// note. Each case runs in a child process (a death test), since the handler ends it.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>
#include <thread>

#include "core/text.h"
#include "file_test_support.h"
#include "log/install_log_win.h"
#include "run/fatal_reporting_win.h"
#include "run/session.h"

namespace tessaron::testing {
namespace {

std::u16string g_logFolder;

void writeTestLog(std::u16string_view crashReport) {
  FinishLogSettings settings;
  settings.uninstallDir = g_logFolder;
  settings.showsUserInterface = false;
  settings.run.productName = u"Crash Test";
  finishLogAfterCrash(installLog(), crashReport, settings);
}

// In the child: an open log with one line, the handlers installed, a silent run.
void prepareCrashingRun() {
  currentSession().switches.silent = true;
  installCrashReporting();
  setCrashLogWriter(writeTestLog);
  openInstallLog();
  installLog().LogText("Registering x.dll...");
}

TEST(CrashReportingDeathTest, UncaughtExceptionsAndFaultsWriteTheLogWithTheCrashNote) {
  struct Case {
    const char* name;
    void (*crash)();
    unsigned exitCode;
    const char* report;
  };
  const Case cases[] = {
      {"exception", [] { std::thread([] { throw std::runtime_error("bad step"); }).join(); }, 1,
       "Uncaught C++ exception: bad step."},
      {"unknown", [] { std::thread([] { throw 42; }).join(); }, 1, "Uncaught C++ exception."},
      {"fault", [] { RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr); }, EXCEPTION_ACCESS_VIOLATION,
       "Exception 0xC0000005 at address 0x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch(uniqueForTest(asciiToUtf16(c.name)));
    g_logFolder = scratch.path();
    EXPECT_EXIT(
        {
          prepareCrashingRun();
          c.crash();
        },
        ::testing::ExitedWithCode(static_cast<int>(c.exitCode)), "");
    std::string log = readFileBytes(scratch / u"Install.log");
    EXPECT_NE(log.find("Registering x.dll...\r\n*** FAILURE SUMMARY ***\r\n\r\n\r\nINSTALLER CRASHED!\r\n"
                       "Tessaron Setup has crashed and must close.\r\n\r\n" + std::string(c.report)),
              std::string::npos)
        << log;
  }
}

}  // namespace
}  // namespace tessaron::testing
