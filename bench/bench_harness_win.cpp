// Starts one installer or uninstaller run as a script would and measures it from the Windows
// side, where Wine's own helper processes do not blur the figures:
//
//   TESSARON_BENCH_COMMAND="COMMAND LINE" tessaron-bench-harness.exe [--watch FOLDER]
//
// The command line is passed to CreateProcess unchanged, so its quoting stays the caller's.
// Prints one line:
//
//   exit=<code> wall_ms=<ms> startup_ms=<ms or -1> peak_kb=<peak working set in KiB>
//
// wall_ms runs from CreateProcess to the end of the process. startup_ms is the time to the
// first change below FOLDER (created when missing), that is to the first file or folder the
// run writes there. The peak working set is sampled while the process runs: once it has
// ended, Wine no longer answers for it.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr DWORD kSampleIntervalMs = 10;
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
  bool ok = false;
};

// The command line comes from the environment verbatim: Wine rebuilds a program's command
// line from its Unix arguments and would quote and escape a nested one.
Arguments parseArguments(int argc, wchar_t** argv) {
  Arguments args;
  for (int i = 1; i < argc; ++i) {
    if (std::wcscmp(argv[i], L"--watch") == 0 && i + 1 < argc) {
      args.watchFolder = argv[++i];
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Arguments args = parseArguments(argc, argv);
  if (!args.ok) {
    std::fprintf(stderr, "usage: TESSARON_BENCH_COMMAND=\"COMMAND LINE\" tessaron-bench-harness.exe [--watch FOLDER]\n");
    return kUsageExitCode;
  }
  ChangeWatch watch(args.watchFolder);

  LARGE_INTEGER frequency, started, now;
  QueryPerformanceFrequency(&frequency);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  std::wstring mutableLine = args.commandLine;
  QueryPerformanceCounter(&started);
  if (!CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    std::fprintf(stderr, "tessaron-bench-harness: cannot start the program (error %lu)\n",
                 GetLastError());
    return kStartFailedExitCode;
  }
  Handle process(info.hProcess);
  Handle thread(info.hThread);

  double startupMs = -1;
  SIZE_T peak = 0;
  for (;;) {
    HANDLE waitOn[2] = {process.get(), watch.get()};
    DWORD count = (watch.valid() && startupMs < 0) ? 2 : 1;
    DWORD result = WaitForMultipleObjects(count, waitOn, FALSE, kSampleIntervalMs);
    QueryPerformanceCounter(&now);
    if (result == WAIT_OBJECT_0 + 1) {
      startupMs = millisecondsBetween(started, now, frequency);
      continue;
    }
    SIZE_T sample = peakWorkingSet(process.get());
    if (sample > peak) peak = sample;
    if (result == WAIT_OBJECT_0) break;
  }
  double wallMs = millisecondsBetween(started, now, frequency);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.get(), &exitCode);
  std::printf("exit=%lu wall_ms=%.1f startup_ms=%.1f peak_kb=%lu\n", exitCode, wallMs, startupMs,
              static_cast<unsigned long>(peak / 1024));
  return 0;
}
