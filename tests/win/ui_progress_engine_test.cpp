// The background and progress windows of real installer runs, watched from outside the
// installer's process: what an interactive run shows and when, Cancel with its question,
// and a silent run that opens no window at all.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <set>
#include <utility>

#include "engine_process.h"
#include "format/option_bits.h"
#include "platform/win_text_win.h"
#include "test_installers.h"
#include "ui/background_window_win.h"
#include "ui/dialog_ids.h"

namespace tessaron::testing {
namespace {

// Starts built installers as separate processes and watches their top-level windows from outside.
// WatchedRun launches one run, and its watch loop calls windowsOf every 25 ms. windowsOf goes
// through all top-level windows, keeps those owned by the run's process, and sorts them into
// background, progress and question by class and by the controls they hold. Each test hands watch
// a lambda that records what it sees or posts clicks, then checks the exit code and the installed
// file once the process has ended. kRunTimeout bounds each watched run to 60 seconds.
constexpr DWORD kRunTimeout = 60000;
const std::u16string kTaskbarText = u"Progress Test Setup";
const std::u16string kPreparing = u"Preparing the files";
const std::u16string kChecking = u"Checking the files";
const std::u16string kCancelQuestion = u"Stop installing Progress Test?";

// The top-level windows of one process.
struct ProcessWindows {
  HWND background = nullptr;
  HWND progress = nullptr;
  HWND question = nullptr;  // a message box (its text is control 0xFFFF)
  // Class names of every top-level window of the process, in enumeration order, kept even when
  // they fill none of the three slots; the silent test reports each one as a failure.
  std::vector<std::u16string> classes;
};

// GetClassNameW writes at most 128 wide characters including the terminator, so a longer class
// name is cut to 127 before the comparison.
std::u16string classOf(HWND window) {
  wchar_t name[128] = {};
  GetClassNameW(window, name, 128);
  return fromWide(name);
}

// Text of another process's window, without waiting on a process that does not answer.
std::u16string textOf(HWND window) {
  // The buffer is zeroed first and capped at 511 characters; the 2 second timeout and
  // SMTO_ABORTIFHUNG keep one poll from stalling on a busy installer.
  wchar_t text[512] = {};
  DWORD_PTR length = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &length);
  return fromWide(text);
}

// EnumWindows callback whose param is the pair of target process id and the windows found so far.
// Returning TRUE every time walks all top-level windows, so when several windows match a slot, the
// last one enumerated is kept.
BOOL CALLBACK collectWindow(HWND window, LPARAM param) {
  auto* found = reinterpret_cast<std::pair<DWORD, ProcessWindows>*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != found->first) return TRUE;
  ProcessWindows& windows = found->second;
  std::u16string name = classOf(window);
  windows.classes.push_back(name);
  if (name == kBackgroundWindowClass) windows.background = window;
  if (name == u"#32770" && GetDlgItem(window, kProgressBarId)) windows.progress = window;
  // Visibility is required only for the question, so a message box that exists but is not yet
  // shown is not answered early.
  if (name == u"#32770" && GetDlgItem(window, 0xFFFF) && IsWindowVisible(window)) windows.question = window;
  return TRUE;
}

ProcessWindows windowsOf(DWORD processId) {
  std::pair<DWORD, ProcessWindows> found{processId, {}};
  // The pair is passed by address; EnumWindows returns only after its last callback, so the
  // pointer to this stack frame stays valid throughout.
  EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&found));
  return found.second;
}

// An installer started without waiting for it.
class WatchedRun {
 public:
  WatchedRun(const std::u16string& exePath, const std::u16string& arguments) {
    // The path is quoted so spaces in it survive, and the arguments follow after one space even
    // when they are empty. CreateProcessW may write into the command-line buffer, hence the
    // mutable data() of a local string.
    std::u16string commandLine = u"\"" + exePath + u"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    started_ = CreateProcessW(wide(exePath), reinterpret_cast<wchar_t*>(commandLine.data()), nullptr, nullptr,
                              FALSE, 0, nullptr, nullptr, &startup, &process_);
  }
  WatchedRun(const WatchedRun&) = delete;
  WatchedRun& operator=(const WatchedRun&) = delete;
  // A run still going at destruction, for example after a failed assertion, is killed with exit
  // code 0xDEAD before both handles are closed; a run that never started owns no handles.
  ~WatchedRun() {
    if (!started_) return;
    if (running()) TerminateProcess(process_.hProcess, 0xDEAD);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }

  bool started() const { return started_; }
  DWORD id() const { return process_.dwProcessId; }
  // A zero-millisecond wait only tests the handle: WAIT_TIMEOUT means the process has not exited
  // yet.
  bool running() const { return started_ && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

  // Calls `look` every 25 ms while the run goes on; returns the exit code, or 0xDEAD when
  // the run had to be stopped after the timeout.
  template <typename Look>
  DWORD watch(Look look) {
    DWORD start = GetTickCount();
    while (running()) {
      // The unsigned difference of tick counts stays correct across the counter's wraparound.
      // After terminating, the loop waits for the process to end, so GetExitCodeProcess reads
      // 0xDEAD rather than STILL_ACTIVE.
      if (GetTickCount() - start > kRunTimeout) {
        TerminateProcess(process_.hProcess, 0xDEAD);
        WaitForSingleObject(process_.hProcess, INFINITE);
        break;
      }
      // Each pass hands look a fresh snapshot; a window that appears and vanishes between two 25
      // ms polls is never seen.
      look(windowsOf(id()));
      Sleep(25);
    }
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }

 private:
  bool started_ = false;
  PROCESS_INFORMATION process_ = {};
};

// A product without pages: one language, no greeting, no folder page, no closing page, so
// that an interactive run goes straight to the installation phases and their status waits.
class ProgressEngineTest : public ::testing::Test {
 protected:
  // Each test gets a product name and scratch folder built from its gtest name. For example,
  // SilentRunOpensNoWindowAtAll becomes UiProgressSilentRunOpensNoWindowAtAll, so different tests
  // never share an installer or a target.
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    name_ = u"UiProgress" + asciiToUtf16(test->name());
    folder_ = makeScratchFolder(name_);
    target_ = folder_ + u"\\target";
    installer_ = folder_ + u"\\setup.exe";
  }
  void TearDown() override { removeTree(folder_); }

  // statusDelay becomes the project's status message delay, the hold that lets the poll catch a
  // stage. 1200 is used to see both stages, 2500 to click Cancel while the first stage is shown.
  // Slots 8 and 62 carry the two stage texts, 28 and 20 the cancel question and its caption, and
  // 39 and 49 the main text and the Cancel button.
  InstallProject project(uint16_t statusDelay) {
    InstallProject p = testProject(name_, u"1.0", target_);
    p.productFlags = combineOptionWords(0, kSecondSkipGreeting);
    p.taskbarText = kTaskbarText;
    p.topColor = 0x008A3A1E;
    p.bottomColor = 0;
    p.statusMessageDelay = statusDelay;
    p.extra.suppressFinalMessage = true;
    p.messages.texts[8] = {kPreparing};
    p.messages.texts[62] = {kChecking};
    p.messages.texts[20] = {u"Progress Test"};
    p.messages.texts[28] = {kCancelQuestion};
    p.messages.texts[39] = {u"Please wait."};
    p.messages.texts[49] = {u"Cancel"};
    return p;
  }

  bool write(const InstallProject& p) {
    return writeTestInstaller(installer_, p, {testFile("installed.txt", "installed")});
  }
  std::string installedText() { return fileText(target_ + u"\\installed.txt"); }

  std::u16string name_, folder_, target_, installer_;
};

TEST_F(ProgressEngineTest, InteractiveRunShowsTheStagesOverTheBackground) {
  ASSERT_TRUE(write(project(1200)));
  WatchedRun run(installer_, u"");
  ASSERT_TRUE(run.started());
  // A set of distinct (status text, bar position) pairs, one insert per poll. At the end it must
  // contain the preparing stage at position 2 and the checking stage at 21.
  std::set<std::pair<std::u16string, int>> stages;
  bool checkedWindows = false;
  DWORD code = run.watch([&](const ProcessWindows& w) {
    if (!w.progress) return;
    stages.insert({textOf(GetDlgItem(w.progress, kProgressStatusId)),
                   int(SendDlgItemMessageW(w.progress, kProgressBarId, PBM_GETPOS, 0, 0))});
    // The window checks run once, on the first poll that finds both the progress window and the
    // background.
    if (checkedWindows || !w.background) return;
    checkedWindows = true;
    EXPECT_EQ(textOf(w.background), kTaskbarText);
    EXPECT_TRUE(IsWindowVisible(w.background));
    RECT rect, area;
    GetWindowRect(w.background, &rect);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    EXPECT_TRUE(EqualRect(&rect, &area));
    EXPECT_EQ(GetWindow(w.progress, GW_OWNER), w.background);
    EXPECT_EQ(textOf(w.progress), u"Installing files...");  // message 54
    EXPECT_EQ(textOf(GetDlgItem(w.progress, kProgressMainTextId)), u"Please wait.");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w.progress, kProgressCancelId)));
    // allowed starts at 1, so only the progress window's own answer can make it 0.
    DWORD_PTR allowed = 1;
    EXPECT_TRUE(SendMessageTimeoutW(w.progress, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 2000, &allowed));
    EXPECT_EQ(allowed, 0u);  // the session may not end during the installation
  });
  // Every run in this file expects exit code 1, the completed installs as well as the cancelled
  // one.
  EXPECT_EQ(code, 1u);
  EXPECT_TRUE(checkedWindows);
  EXPECT_TRUE(stages.count({kPreparing, 2}));
  EXPECT_TRUE(stages.count({kChecking, 21}));
  EXPECT_EQ(installedText(), "installed");
}

TEST_F(ProgressEngineTest, CancelAsksAndYesStopsBeforeAnyFileIsInstalled) {
  ASSERT_TRUE(write(project(2500)));
  WatchedRun run(installer_, u"");
  ASSERT_TRUE(run.started());
  // Each poll advances at most one step. Clicks are posted, not sent, so the test never blocks
  // inside the installer's modal box. AnswerNo and AnswerYes wait for the question to appear, and
  // ClickAgain waits until it is gone and the progress window is back.
  enum class Step { WaitForStage, AnswerNo, ClickAgain, AnswerYes, Done } step = Step::WaitForStage;
  std::u16string questionText, questionCaption;
  DWORD code = run.watch([&](const ProcessWindows& w) {
    switch (step) {
      case Step::WaitForStage:
        if (w.progress && textOf(GetDlgItem(w.progress, kProgressStatusId)) == kPreparing) {
          PostMessageW(GetDlgItem(w.progress, kProgressCancelId), BM_CLICK, 0, 0);
          step = Step::AnswerNo;
        }
        break;
      case Step::AnswerNo:
        if (!w.question) break;
        questionText = textOf(GetDlgItem(w.question, 0xFFFF));
        questionCaption = textOf(w.question);
        PostMessageW(GetDlgItem(w.question, IDNO), BM_CLICK, 0, 0);
        step = Step::ClickAgain;
        break;
      case Step::ClickAgain:
        if (w.question || !w.progress) break;
        PostMessageW(GetDlgItem(w.progress, kProgressCancelId), BM_CLICK, 0, 0);
        step = Step::AnswerYes;
        break;
      case Step::AnswerYes:
        if (!w.question) break;
        PostMessageW(GetDlgItem(w.question, IDYES), BM_CLICK, 0, 0);
        step = Step::Done;
        break;
      case Step::Done:
        break;
    }
  });
  EXPECT_EQ(step, Step::Done);
  EXPECT_EQ(questionText, kCancelQuestion);
  EXPECT_EQ(questionCaption, u"Progress Test");
  EXPECT_EQ(code, 1u);
  // Yes was given while the preparing stage was shown, so installed.txt must never reach the
  // target.
  EXPECT_EQ(installedText(), "<missing>");
}

TEST_F(ProgressEngineTest, SilentRunOpensNoWindowAtAll) {
  InstallProject p = project(2000);
  // The batch keeps the run going for a few seconds while its windows are looked for.
  p.preInstallBatch = u"ping -n 3 127.0.0.1 >nul";
  ASSERT_TRUE(write(p));
  WatchedRun run(installer_, u"/silent");
  ASSERT_TRUE(run.started());
  std::set<std::u16string> seen;
  int looks = 0;
  DWORD code = run.watch([&](const ProcessWindows& w) {
    ++looks;
    seen.insert(w.classes.begin(), w.classes.end());
  });
  EXPECT_EQ(code, 1u);
  // More than 20 looks means at least 20 sleeps of 25 ms, about half a second of polling. An empty
  // set of seen classes then counts, rather than coming from a run that ended before the first
  // poll.
  EXPECT_GT(looks, 20);
  for (const std::u16string& name : seen) ADD_FAILURE() << "window of class " << utf16ToUtf8(name);
  EXPECT_EQ(installedText(), "installed");
}

TEST_F(ProgressEngineTest, ProjectAndCommandLineChooseTheWindows) {
  struct Case {
    const char* what;
    uint32_t first, second;
    bool showProgress;
    const char16_t* arguments;
    bool background, progress, minimized, maximized;
  } cases[] = {
      {"no background window", kFirstNoBackgroundWindow, 0, true, u"", false, true, false, false},
      {"no progress window", 0, 0, false, u"", true, false, false, false},
      {"minimised with /min", 0, 0, true, u"/min", true, true, true, false},
      {"maximised background", 0, kSecondBackgroundSizing, true, u"", true, true, false, true},
  };
  // Without a progress window the status waits pass at once; the batch keeps that run
  // long enough to be watched.
  for (const Case& c : cases) {
    // Cases differ only in option bits, the progress dialog switch and the command line; each
    // rewrites the same installer path.
    InstallProject p = project(800);
    p.productFlags = combineOptionWords(c.first, kSecondSkipGreeting | c.second);
    p.extra.showProgressDialog = c.showProgress;
    if (!c.showProgress) p.preInstallBatch = u"ping -n 2 127.0.0.1 >nul";
    ASSERT_TRUE(write(p));
    WatchedRun run(installer_, c.arguments);
    ASSERT_TRUE(run.started());
    // With no progress window, progress stays false, so minimized and maximized are never sampled
    // and stay false, as the second case expects.
    bool background = false, progress = false, minimized = false, maximized = false;
    DWORD code = run.watch([&](const ProcessWindows& w) {
      // background is latched as soon as any poll finds the window.
      background = background || w.background;
      if (w.progress && !progress) {
        // The background's state once the installation phases have begun: it is shown
        // in steps before, and the exit routine minimises it at the end of every run.
        progress = true;
        minimized = w.background && IsIconic(w.background);
        maximized = w.background && IsZoomed(w.background);
        if (!w.background) {
          EXPECT_EQ(GetWindow(w.progress, GW_OWNER), nullptr) << c.what;
        }
      }
    });
    EXPECT_EQ(code, 1u) << c.what;
    EXPECT_EQ(background, c.background) << c.what;
    EXPECT_EQ(progress, c.progress) << c.what;
    EXPECT_EQ(minimized, c.minimized) << c.what;
    EXPECT_EQ(maximized, c.maximized) << c.what;
    EXPECT_EQ(installedText(), "installed") << c.what;
    // Removing the target between cases makes each case's installedText check see only its own
    // run's file.
    removeTree(target_);
  }
}

}  // namespace
}  // namespace tessaron::testing
