#include "run/fatal_reporting_win.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <new>

#include "core/fatal.h"
#include "core/format_text.h"
#include "core/text.h"
#include "platform/user_message_win.h"
#include "platform/win_text_win.h"
#include "run/exit_codes.h"
#include "run/exit_routine_win.h"
#include "run/localized_message.h"
#include "run/session.h"
#include "run/startup_texts.h"

namespace tessaron {
namespace {

void showFatalAndExit(const std::u16string& text) {
  std::u16string title = localizedMessage(kMessageErrorTitle);
  if (title.empty()) title = u"Error";
  tellUser(text, title, MB_OK | MB_ICONERROR, currentSession().switches.silent);
  exitRun(fatalExitCodeFor(currentSession().exitCodeStyle));
}

std::atomic<CrashLogWriter> g_crashLogWriter{nullptr};
std::atomic<DWORD> g_crashingThread{0};

// The crash report goes to the log first (a box waits for the user, who may never come),
// then to the user, and the process ends. Only the first crash is reported: a crash inside
// the report ends the process at once, a crash of another thread meanwhile waits for the
// first report to end the process.
[[noreturn]] void reportCrashAndEnd(const std::u16string& report, unsigned exitCode) {
  DWORD self = GetCurrentThreadId();
  DWORD first = 0;
  if (!g_crashingThread.compare_exchange_strong(first, self)) {
    if (first != self) Sleep(INFINITE);
    TerminateProcess(GetCurrentProcess(), exitCode);
  }
  if (CrashLogWriter writer = g_crashLogWriter.load()) writer(report);
  tellUser(report, kEngineDisplayName, MB_OK | MB_ICONERROR, currentSession().switches.silent);
  TerminateProcess(GetCurrentProcess(), exitCode);
  ExitProcess(exitCode);
}

LONG WINAPI reportCrash(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD* record = exception ? exception->ExceptionRecord : nullptr;
  unsigned long code = record ? record->ExceptionCode : 0;
  unsigned long address = record ? reinterpret_cast<uintptr_t>(record->ExceptionAddress) : 0;
  std::u16string what = formatText(u"Exception 0x%X at address 0x%X.", {code, address});
  reportCrashAndEnd(crashReportText(what), code ? code : kFatalExitCode);
}

// What std::terminate calls: an exception that no handler caught, or a broken noexcept.
[[noreturn]] void reportUncaughtException() {
  std::u16string what = u"Uncaught C++ exception";
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& error) {
      what += u": " + utf8ToUtf16(error.what());
    } catch (...) {
    }
  }
  reportCrashAndEnd(crashReportText(what + u"."), kFatalExitCode);
}

// A failed allocation shows the out-of-memory box (no matter how silent the run: the
// process cannot go on) and ends the process.
[[noreturn]] void reportOutOfMemory(size_t requestedBytes) {
  std::u16string text = outOfMemoryText(requestedBytes);
  writeToStandardError(text);
  MessageBoxW(nullptr, wide(text), wide(std::u16string(kOutOfMemoryTitle)),
              MB_OK | MB_ICONERROR | MB_TASKMODAL);
  ExitProcess(kFatalExitCode);
}

}  // namespace

void installCrashReporting() {
  SetUnhandledExceptionFilter(reportCrash);
  std::set_terminate(reportUncaughtException);
}

void setCrashLogWriter(CrashLogWriter writer) { g_crashLogWriter.store(writer); }

std::u16string crashReportText(std::u16string_view what) {
  return formatText(u"%s has crashed and must close.\r\n\r\n%s", {kEngineDisplayName, std::u16string(what)});
}

void installFatalHook() { setFatalHook(showFatalAndExit); }

void reportCorruptInstaller(CorruptCode code) {
  fatalMessage(corruptInstallerText(localizedMessage(kMessageCorruptInstaller), static_cast<int>(code)));
}

void showUsageAndExit(const std::u16string& reason) {
  fatalMessage(usageText(reason, currentSession().exeFileName));
}

}  // namespace tessaron

// The engine's allocations report the requested size when memory runs out.
void* operator new(size_t size) {
  if (void* p = std::malloc(size ? size : 1)) return p;
  tessaron::reportOutOfMemory(size);
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
