// RunProcess under Wine: what the started program sees of its flags, the exit code, the
// two sentinel results and the message-handling wait. The program started is this test
// executable itself in probe mode: before the tests run it reports what it was given and
// exits with the code it was asked for.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/text.h"
#include "engine_process.h"
#include "platform/win_text_win.h"
#include "scripting/run_process_win.h"

namespace tessaron::testing {
namespace {

// Four variables carry instructions from a test to the probe through the inherited environment:
// the report file, the exit code, the sleep in milliseconds and a decimal event handle number.
constexpr wchar_t kProbeReportVariable[] = L"TESSARON_PROBE_REPORT";
constexpr wchar_t kProbeExitVariable[] = L"TESSARON_PROBE_EXIT";
constexpr wchar_t kProbeSleepVariable[] = L"TESSARON_PROBE_SLEEP_MS";
constexpr wchar_t kProbeEventVariable[] = L"TESSARON_PROBE_EVENT";

// Returns an empty string both when the variable is unset and when it does not fit: a value that
// is too long makes GetEnvironmentVariableW return the size it needs, which is at least 1025, so
// the check rejects it.
std::wstring environmentText(const wchar_t* name) {
  wchar_t buffer[1024] = {};
  DWORD length = GetEnvironmentVariableW(name, buffer, 1024);
  return length > 0 && length < 1024 ? std::wstring(buffer, length) : std::wstring();
}

// Probe mode: runs while static objects are built, before GoogleTest sees the command line.
struct ProbeMode {
  // Does nothing unless the report variable is set, so an ordinary test run goes on to GoogleTest
  // while a probe reports and exits from inside this constructor.
  ProbeMode() {
    std::wstring report = environmentText(kProbeReportVariable);
    if (report.empty()) return;
    STARTUPINFOW startup;
    GetStartupInfoW(&startup);
    // Reports -1 when the starter set no show flag, so cases expecting -1 check that RunProcess
    // left STARTF_USESHOWWINDOW off; otherwise the reported number is wShowWindow, for example
    // SW_HIDE as 0.
    int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;
    wchar_t directory[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, directory);
    std::wstring event = environmentText(kProbeEventVariable);
    // The number only names the test's event if RunProcess let the handle be inherited, which is
    // what HandlesAreInheritedOnlyWithTheFlag observes.
    if (!event.empty()) SetEvent(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::wcstoul(event.c_str(), nullptr, 10))));
    char line[64];
    std::snprintf(line, sizeof(line), "show=%d\n", show);
    // The report reads "show=N\ndirectory=PATH\n" in UTF-8, the layout reportField parses.
    std::u16string text = asciiToUtf16(line) + u"directory=" + fromWide(directory) + u"\n";
    std::string bytes = utf16ToUtf8(text);
    writeWholeFile(fromWide(report.c_str()), std::vector<unsigned char>(bytes.begin(), bytes.end()));
    // An unset sleep variable parses as 0, so the probe exits at once; a sleep keeps it running
    // while the no-wait and message-pump tests act.
    Sleep(std::wcstoul(environmentText(kProbeSleepVariable).c_str(), nullptr, 10));
    // Exiting here keeps the probe from ever reaching GoogleTest's main, and the exit code is the
    // one prepareProbe set.
    ExitProcess(std::wcstoul(environmentText(kProbeExitVariable).c_str(), nullptr, 10));
  }
} probeMode;

std::u16string ownPath() { return ownModulePath(); }

std::u16string inQuotes(const std::u16string& path) { return u"\"" + path + u"\""; }

// Arranges the next RunProcess of the probe: where it reports, its exit code, how long it
// stays. The variables reach the probe through the inherited environment.
std::u16string prepareProbe(const std::u16string& name, DWORD exitCode, DWORD sleepMs = 0) {
  std::u16string report = makeScratchFolder(u"run-process") + u"\\" + name + u".txt";
  // Removing the old report keeps a file from an earlier case from passing for this one.
  DeleteFileW(wide(report));
  SetEnvironmentVariableW(kProbeReportVariable, wide(report));
  SetEnvironmentVariableW(kProbeExitVariable, std::to_wstring(exitCode).c_str());
  SetEnvironmentVariableW(kProbeSleepVariable, std::to_wstring(sleepMs).c_str());
  return report;
}

std::string probeReport(const std::u16string& report) {
  std::vector<unsigned char> bytes = readWholeFile(report);
  return std::string(bytes.begin(), bytes.end());
}

// Returns the text between "name=" and the next newline, or the rest of the report if no newline
// follows; for "show=0\ndirectory=C:\\x\n" and "show" it gives "0".
std::string reportField(const std::string& report, const std::string& name) {
  size_t at = report.find(name + "=");
  if (at == std::string::npos) return "<missing>";
  at += name.size() + 1;
  return report.substr(at, report.find('\n', at) - at);
}

// The priority flags are not checked here: Wine 8 starts every process at normal priority
// whatever CreateProcessW is asked for; the flag-to-class choice is covered natively.
TEST(RunProcess, WaitsAndReturnsTheExitCodeWithTheWindowAsked) {
  struct Case {
    uint32_t flags;
    int show;
  };
  // -1 means no show flag should reach the probe; the hidden flag combined with maximized or
  // minimized still expects the maximized or minimized show value.
  const Case cases[] = {
      {kRunWait, -1},
      {kRunWait | kRunHidden, SW_HIDE},
      {kRunWait | kRunMaximized | kRunHidden, SW_SHOWMAXIMIZED},
      {kRunWait | kRunMinimized | kRunHidden, SW_SHOWMINIMIZED},
      {kRunWait | kRunHighPriority | kRunNewConsole, -1},
      {kRunHiddenBatchFlags, SW_HIDE},
  };
  // Each case raises the exit code first, giving codes 41 to 46, so a result taken from the wrong
  // run shows up as a mismatch.
  DWORD exitCode = 40;
  for (const Case& c : cases) {
    std::u16string report = prepareProbe(u"flags", ++exitCode);
    EXPECT_EQ(RunProcess(inQuotes(ownPath()), c.flags), exitCode) << std::hex << c.flags;
    EXPECT_EQ(reportField(probeReport(report), "show"), std::to_string(c.show)) << std::hex << c.flags;
  }
}

TEST(RunProcess, WithoutWaitingGivesTheProcessIdAndNoExitCode) {
  // The 200 ms sleep keeps the probe alive after RunProcess returns, so the test can still open it
  // by id and read its exit code of 7 itself.
  std::u16string report = prepareProbe(u"nowait", 7, 200);
  DWORD processId = 0;
  EXPECT_EQ(RunProcess(inQuotes(ownPath()), kRunHidden, {}, &processId), kRunProcessNoExitCode);
  ASSERT_NE(processId, 0u);
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, processId);
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
  DWORD exitCode = 0;
  GetExitCodeProcess(process, &exitCode);
  CloseHandle(process);
  EXPECT_EQ(exitCode, 7u);
  // show=0 is SW_HIDE, from kRunHidden.
  EXPECT_NE(probeReport(report).find("show=0"), std::string::npos);
}

TEST(RunProcess, WorkingDirectoryIsTheCallersOrWithTheFlagTheProgramsFolder) {
  std::u16string own = ownPath();
  // The program's folder is everything before the last backslash of the test's own path.
  std::u16string programFolder = own.substr(0, own.rfind(u'\\'));
  std::u16string elsewhere = makeScratchFolder(u"run-process-directory");
  wchar_t current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  // Moving to a scratch folder makes the caller's directory differ from the program's folder, so
  // the first two cases can tell them apart.
  SetCurrentDirectoryW(wide(elsewhere));

  struct Case {
    std::u16string requested;
    uint32_t flags;
    std::u16string expected;
  };
  // An explicit directory takes precedence over kRunInProgramFolder, as the third case shows.
  const Case cases[] = {
      {u"", kRunWait, elsewhere},
      {u"", kRunWait | kRunInProgramFolder, programFolder},
      {u"C:\\windows", kRunWait | kRunInProgramFolder, u"C:\\windows"},
  };
  for (const Case& c : cases) {
    std::u16string report = prepareProbe(u"directory", 0);
    EXPECT_EQ(RunProcess(inQuotes(own) + u" --unused", c.flags, c.requested), 0u);
    EXPECT_TRUE(equalsIgnoreCase(utf8ToUtf16(reportField(probeReport(report), "directory")), c.expected))
        << reportField(probeReport(report), "directory") << " / " << utf16ToUtf8(c.expected);
  }
  // Every check in the loop is an EXPECT, so this restore is always reached.
  SetCurrentDirectoryW(current);
}

TEST(RunProcess, HandlesAreInheritedOnlyWithTheFlag) {
  for (bool inherit : {false, true}) {
    // The event is made inheritable in every round, so only kRunInheritHandles decides whether the
    // probe receives it.
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), nullptr, TRUE};
    HANDLE event = CreateEventW(&attributes, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    SetEnvironmentVariableW(kProbeEventVariable, std::to_wstring(reinterpret_cast<uintptr_t>(event)).c_str());
    prepareProbe(u"inherit", 0);
    EXPECT_EQ(RunProcess(inQuotes(ownPath()), kRunWait | (inherit ? kRunInheritHandles : 0)), 0u);
    // A zero timeout only tests the state; the event is manual-reset, so a probe's SetEvent stays
    // visible after it exits.
    EXPECT_EQ(WaitForSingleObject(event, 0) == WAIT_OBJECT_0, inherit) << inherit;
    CloseHandle(event);
  }
  // Clearing the variable keeps later probes from touching a handle number that is now closed.
  SetEnvironmentVariableW(kProbeEventVariable, nullptr);
}

TEST(RunProcess, NothingStartedGivesTheFailureResult) {
  // Clearing the error first means the later nonzero check can only pass if the failed start set
  // an error.
  SetLastError(0);
  EXPECT_EQ(RunProcess(u"", kRunWait), kRunProcessFailed);
  DWORD processId = 1234;
  EXPECT_EQ(RunProcess(u"\"C:\\no such folder\\nothing.exe\" /x", kRunWait, {}, &processId), kRunProcessFailed);
  EXPECT_NE(GetLastError(), 0u);
  // On failure the process id output must keep the caller's value.
  EXPECT_EQ(processId, 1234u);  // left alone
}

// Counts the messages a test window receives.
std::atomic<int> pingsHandled{0};
constexpr UINT kPing = WM_APP + 7;

LRESULT CALLBACK countingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kPing) {
    ++pingsHandled;
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The window is message-only, so it receives posted messages without ever being shown.
TEST(RunProcess, WaitingWithTheMessageFlagKeepsHandlingWindowMessages) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = countingWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"TessaronRunProcessPing";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                windowClass.hInstance, nullptr);
  ASSERT_NE(window, nullptr);

  for (bool pump : {false, true}) {
    pingsHandled = 0;
    // The ping is queued before the wait: with kRunPumpMessages the wait dispatches it, without it
    // the message stays queued until the loop below, so the count ends at 1 either way.
    PostMessageW(window, kPing, 0, 0);
    // The 300 ms sleep makes the wait last long enough to observe pumping.
    prepareProbe(u"pump", 3, 300);
    EXPECT_EQ(RunProcess(inQuotes(ownPath()), kRunWait | (pump ? kRunPumpMessages : 0)), 3u);
    EXPECT_EQ(pingsHandled.load(), pump ? 1 : 0) << pump;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    EXPECT_EQ(pingsHandled.load(), 1);
  }
  DestroyWindow(window);
}

// Reads and answers the first message box this process shows within the time limit.
struct BoxWatcher {
  std::u16string title;
  std::u16string text;
  std::thread thread;

  // Polls every 50 ms for up to 200 rounds, about 10 seconds, then gives up with title and text
  // left empty.
  BoxWatcher() {
    thread = std::thread([this] {
      for (int step = 0; step < 200; ++step) {
        HWND box = findOwnBox();
        if (box) {
          wchar_t buffer[2048] = {};
          GetWindowTextW(box, buffer, 2048);
          title = fromWide(buffer);
          GetDlgItemTextW(box, 0xFFFF, buffer, 2048);
          text = fromWide(buffer);
          // Posting IDOK closes the box so the RunProcess call that shows it can return.
          PostMessageW(box, WM_COMMAND, IDOK, 0);
          return;
        }
        Sleep(50);
      }
    });
  }
  // Joining keeps the thread from outliving the object its lambda reaches through this.
  ~BoxWatcher() {
    if (thread.joinable()) thread.join();
  }

  // Stops the enumeration at the first window of this process with the dialog class "#32770",
  // storing it through param.
  static BOOL CALLBACK checkWindow(HWND window, LPARAM param) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (processId == GetCurrentProcessId() && std::wstring(className) == L"#32770") {
      *reinterpret_cast<HWND*>(param) = window;
      return FALSE;
    }
    return TRUE;
  }

  static HWND findOwnBox() {
    HWND found = nullptr;
    EnumWindows(checkWindow, reinterpret_cast<LPARAM>(&found));
    return found;
  }
};

TEST(RunProcess, TheBoxFlagShowsWhyNothingStarted) {
  const std::u16string commandLine = u"\"C:\\no such folder\\nothing.exe\" /x";
  BoxWatcher watcher;
  EXPECT_EQ(RunProcess(commandLine, kRunWait | kRunBoxOnFailure), kRunProcessFailed);
  // The error is read at once, before joining or any other call can overwrite it.
  DWORD error = GetLastError();
  // Joining before reading title and text makes the thread's writes complete and visible here.
  watcher.thread.join();
  EXPECT_EQ(watcher.title, u"Error");
  // The expected text comes from the same formatter and system error text, so only the wording
  // RunProcess chose is compared.
  EXPECT_EQ(watcher.text, processStartFailedMessage(commandLine, systemErrorText(error)));
}

}  // namespace
}  // namespace tessaron::testing
