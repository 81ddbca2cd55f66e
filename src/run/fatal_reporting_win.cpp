#include "run/fatal_reporting_win.h"

#include <windows.h>

#include <cstdlib>
#include <new>

#include "core/fatal.h"
#include "core/format_text.h"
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

LONG WINAPI reportCrash(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD* record = exception ? exception->ExceptionRecord : nullptr;
  unsigned long code = record ? record->ExceptionCode : 0;
  unsigned long address = record ? reinterpret_cast<uintptr_t>(record->ExceptionAddress) : 0;
  std::u16string text = formatText(
      u"%s has crashed and must close.\r\n\r\nException 0x%X at address 0x%X.",
      {kEngineDisplayName, code, address});
  tellUser(text, kEngineDisplayName, MB_OK | MB_ICONERROR, currentSession().switches.silent);
  TerminateProcess(GetCurrentProcess(), code ? code : kFatalExitCode);
  return EXCEPTION_EXECUTE_HANDLER;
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

void installCrashReporting() { SetUnhandledExceptionFilter(reportCrash); }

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
