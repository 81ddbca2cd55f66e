// Starts one installer or uninstaller run as a script would and measures it from the Windows
// side, where Wine's own helper processes do not blur the figures:
//
//   TESSARON_BENCH_COMMAND="COMMAND LINE" tessaron-bench-harness.exe [--watch FOLDER]
//       [--first-window] [--timeout-ms MS]
//
// The command line is passed to CreateProcess unchanged, so its quoting stays the caller's.
// Prints one line:
//
//   exit=<code> wall_ms=<ms> startup_ms=<ms or -1> peak_kb=<peak working set in KiB> timed_out=<0|1>
//   [window="<title of the first window>"]
//
// wall_ms runs from CreateProcess to the end of the process. startup_ms is the time to the
// first change below FOLDER (created when missing), that is to the first file or folder the
// run writes there. The peak working set is sampled while the process runs: once it has
// ended, Wine no longer answers for it.
//
// With --first-window, startup_ms is instead the time to the first visible top-level window
// with a title bar of the started process or of a process it started: the first page of an
// interactive run (a language dialog, a welcome page). A full-screen background or a splash
// has no title bar and is not a page: a user cannot act on it yet.
// The whole process tree is then ended, as a user closing the wizard before anything was
// installed would leave the machine; peak_kb is the started process's up to that window. A
// run whose processes all end without showing a window reports startup_ms=-1.
//
// --timeout-ms ends the process tree after MS and reports timed_out=1, so a run that waits
// for an answer nobody gives cannot hang the benchmark.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr DWORD kSampleIntervalMs = 10;
// A page appears within a frame or two of being created; 5 ms keeps the polling error below
// what the figures can resolve without making the harness a load of its own.
constexpr DWORD kWindowPollMs = 5;
// How long an ended process tree may take to go away before the harness gives up on it.
constexpr DWORD kTerminateWaitMs = 10000;
constexpr UINT kTerminatedExitCode = 1;
constexpr int kUsageExitCode = 2;
constexpr int kStartFailedExitCode = 3;

class Handle {
 public:
  explicit Handle(HANDLE h = nullptr) : h_(h) {}
  ~Handle() {
    if (h_ != nullptr && h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_;
};

class ChangeWatch {
 public:
  explicit ChangeWatch(const std::wstring& folder) {
    if (folder.empty()) return;
    CreateDirectoryW(folder.c_str(), nullptr);
    h_ = FindFirstChangeNotificationW(
        folder.c_str(), TRUE,
        FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE |
            FILE_NOTIFY_CHANGE_LAST_WRITE);
  }
  ~ChangeWatch() {
    if (valid()) FindCloseChangeNotification(h_);
  }
  ChangeWatch(const ChangeWatch&) = delete;
  ChangeWatch& operator=(const ChangeWatch&) = delete;
  bool valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_ = nullptr;
};

constexpr wchar_t kCommandVariable[] = L"TESSARON_BENCH_COMMAND";

struct Arguments {
  std::wstring watchFolder;
  std::wstring commandLine;
  bool firstWindow = false;
  DWORD timeoutMs = INFINITE;
  bool ok = false;
};

// The command line comes from the environment verbatim: Wine rebuilds a program's command
// line from its Unix arguments and would quote and escape a nested one.
Arguments parseArguments(int argc, wchar_t** argv) {
  Arguments args;
  for (int i = 1; i < argc; ++i) {
    if (std::wcscmp(argv[i], L"--watch") == 0 && i + 1 < argc) {
      args.watchFolder = argv[++i];
    } else if (std::wcscmp(argv[i], L"--first-window") == 0) {
      args.firstWindow = true;
    } else if (std::wcscmp(argv[i], L"--timeout-ms") == 0 && i + 1 < argc) {
      args.timeoutMs = static_cast<DWORD>(std::wcstoul(argv[++i], nullptr, 10));
    } else {
      return args;
    }
  }
  DWORD length = GetEnvironmentVariableW(kCommandVariable, nullptr, 0);
  if (length == 0) return args;
  std::wstring line(length, L'\0');
  DWORD written = GetEnvironmentVariableW(kCommandVariable, line.data(), length);
  line.resize(written);
  args.commandLine = line;
  args.ok = !args.commandLine.empty();
  return args;
}

double millisecondsBetween(const LARGE_INTEGER& from, const LARGE_INTEGER& to,
                           const LARGE_INTEGER& frequency) {
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

SIZE_T peakWorkingSet(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  if (!GetProcessMemoryInfo(process, &counters, sizeof(counters))) return 0;
  return counters.PeakWorkingSetSize;
}

// The processes of the job, or only the started one when the job is missing: an installer
// may show its first page from a process it started.
std::vector<DWORD> processTree(HANDLE job, DWORD startedId) {
  std::vector<DWORD> ids{startedId};
  if (job == nullptr) return ids;
  constexpr DWORD kMaxListed = 64;
  std::vector<unsigned char> storage(sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) +
                                     kMaxListed * sizeof(ULONG_PTR));
  auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(storage.data());
  list->NumberOfAssignedProcesses = kMaxListed;
  if (!QueryInformationJobObject(job, JobObjectBasicProcessIdList, list,
                                 static_cast<DWORD>(storage.size()), nullptr)) {
    return ids;
  }
  for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i) {
    DWORD id = static_cast<DWORD>(list->ProcessIdList[i]);
    if (id != startedId) ids.push_back(id);
  }
  return ids;
}

struct WindowSearch {
  const std::vector<DWORD>* owners;
  HWND found = nullptr;
};

BOOL CALLBACK findPage(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  if (!IsWindowVisible(window)) return TRUE;
  if ((GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) != WS_CAPTION) return TRUE;
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  for (DWORD id : *search->owners) {
    if (id == owner) {
      search->found = window;
      return FALSE;
    }
  }
  return TRUE;
}

HWND firstPage(HANDLE job, DWORD startedId) {
  std::vector<DWORD> owners = processTree(job, startedId);
  WindowSearch search{&owners};
  EnumWindows(findPage, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The title in UTF-8 with its quotes and line breaks blanked, so that the output line stays
// one line that a shell can cut.
std::string windowTitle(HWND window) {
  wchar_t title[256] = L"";
  GetWindowTextW(window, title, 256);
  char utf8[1024] = "";
  WideCharToMultiByte(CP_UTF8, 0, title, -1, utf8, sizeof(utf8), nullptr, nullptr);
  std::string text = utf8;
  for (char& c : text) {
    if (c == '"' || c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

DWORD activeProcesses(HANDLE job) {
  if (job == nullptr) return 0;
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
  if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting,
                                 sizeof(accounting), nullptr)) {
    return 0;
  }
  return accounting.ActiveProcesses;
}

// Ends every process of the tree and waits until they are gone, so that the next run finds
// no wizard still holding the installer or its temporary files.
void endProcessTree(HANDLE job, HANDLE process) {
  if (job != nullptr) {
    TerminateJobObject(job, kTerminatedExitCode);
    for (DWORD waited = 0; waited < kTerminateWaitMs && activeProcesses(job) > 0;
         waited += kWindowPollMs) {
      Sleep(kWindowPollMs);
    }
  }
  TerminateProcess(process, kTerminatedExitCode);
  WaitForSingleObject(process, kTerminateWaitMs);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Arguments args = parseArguments(argc, argv);
  if (!args.ok) {
    std::fprintf(stderr,
                 "usage: TESSARON_BENCH_COMMAND=\"COMMAND LINE\" tessaron-bench-harness.exe "
                 "[--watch FOLDER] [--first-window] [--timeout-ms MS]\n");
    return kUsageExitCode;
  }
  ChangeWatch watch(args.watchFolder);
  // Only a run that is ended early needs its process tree: a measured install or uninstall
  // ends on its own, and its wall time is that of the started process as before.
  Handle job(args.firstWindow || args.timeoutMs != INFINITE ? CreateJobObjectW(nullptr, nullptr)
                                                              : nullptr);

  LARGE_INTEGER frequency, started, now;
  QueryPerformanceFrequency(&frequency);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  std::wstring mutableLine = args.commandLine;
  QueryPerformanceCounter(&started);
  // Suspended until it is in the job, so that no process it starts can escape the job.
  if (!CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, FALSE,
                      job.valid() ? CREATE_SUSPENDED : 0, nullptr, nullptr, &startup, &info)) {
    std::fprintf(stderr, "tessaron-bench-harness: cannot start the program (error %lu)\n",
                 GetLastError());
    return kStartFailedExitCode;
  }
  Handle process(info.hProcess);
  Handle thread(info.hThread);
  HANDLE jobHandle = nullptr;
  if (job.valid()) {
    if (AssignProcessToJobObject(job.get(), process.get())) jobHandle = job.get();
    ResumeThread(thread.get());
  }

  double startupMs = -1;
  SIZE_T peak = 0;
  bool timedOut = false;
  std::string title;
  const DWORD interval = args.firstWindow ? kWindowPollMs : kSampleIntervalMs;
  bool startedRunning = true;
  for (;;) {
    DWORD result = WAIT_TIMEOUT;
    if (startedRunning) {
      HANDLE waitOn[2] = {process.get(), watch.get()};
      DWORD count = (watch.valid() && startupMs < 0) ? 2 : 1;
      result = WaitForMultipleObjects(count, waitOn, FALSE, interval);
    } else {
      Sleep(interval);
    }
    QueryPerformanceCounter(&now);
    if (result == WAIT_OBJECT_0 + 1) {
      startupMs = millisecondsBetween(started, now, frequency);
      continue;
    }
    if (startedRunning) {
      SIZE_T sample = peakWorkingSet(process.get());
      if (sample > peak) peak = sample;
    }
    if (result == WAIT_OBJECT_0) {
      startedRunning = false;
      // A launcher may end and leave its page to a process it started: wait for that one.
      if (!args.firstWindow || activeProcesses(jobHandle) == 0) break;
    }
    HWND window = args.firstWindow ? firstPage(jobHandle, info.dwProcessId) : nullptr;
    if (window != nullptr) {
      title = windowTitle(window);
      startupMs = millisecondsBetween(started, now, frequency);
      endProcessTree(jobHandle, process.get());
      break;
    }
    if (args.timeoutMs != INFINITE && millisecondsBetween(started, now, frequency) >= args.timeoutMs) {
      timedOut = true;
      endProcessTree(jobHandle, process.get());
      break;
    }
  }
  double wallMs = millisecondsBetween(started, now, frequency);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.get(), &exitCode);
  std::printf("exit=%lu wall_ms=%.1f startup_ms=%.1f peak_kb=%lu timed_out=%d", exitCode, wallMs,
              startupMs, static_cast<unsigned long>(peak / 1024), timedOut ? 1 : 0);
  if (args.firstWindow) std::printf(" window=\"%s\"", title.c_str());
  std::printf("\n");
  return 0;
}
