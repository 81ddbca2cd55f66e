/*
 * Keeps the registered hook and the once-only flag in atomics, so fatalMessage may be reached from
 * any thread. The first caller reports the error; any later caller exits at once without showing
 * anything.
 */
#include "core/fatal.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "core/format_text.h"
#include "core/text.h"

namespace tessaron {
namespace {

std::atomic<FatalHook> g_hook{nullptr};
std::atomic<bool> g_fatalShown{false};

}  // namespace

void setFatalHook(FatalHook hook) { g_hook.store(hook); }

void fatalMessage(std::u16string_view text) {
  // exchange sets the flag and returns its old value in one step, so only one caller goes on to
  // report.
  if (g_fatalShown.exchange(true)) std::_Exit(kFatalExitCode);
  std::u16string limited(text.substr(0, kFatalTextLimit));
  if (FatalHook hook = g_hook.load()) {
    hook(limited);
  } else {
    // Without a hook, the text goes to standard error as UTF-8.
    std::fprintf(stderr, "%s\n", utf16ToUtf8(limited).c_str());
  }
  // _Exit ends the process without running atexit handlers or static destructors.
  std::_Exit(kFatalExitCode);
}

std::u16string internalFatalText(std::string_view module, int line) {
  return formatText(u"Internal Fatal Error\r\nModule: %s\r\nLine: %d",
                    {cp1252ToUtf16(module), line});
}

void internalFatal(std::string_view module, int line) {
  fatalMessage(internalFatalText(module, line));
}

std::u16string outOfMemoryText(size_t requestedBytes) {
  return formatText(u"Make sure the hard drive is not full.\r\n\r\nRequested size: %u bytes",
                    {static_cast<unsigned long long>(requestedBytes)});
}

void resetFatalOnceFlagForTesting() { g_fatalShown.store(false); }

}  // namespace tessaron
