// The one fatal routine: every error the engine cannot continue from ends here. It shows
// its text at most once per process (a second fatal error while the first is being
// reported shows nothing), hands it to the hook the program registered, and ends the
// process with exit code 1.
#pragma once

#include <string>
#include <string_view>

namespace tessaron {

constexpr int kFatalExitCode = 1;
constexpr size_t kFatalTextLimit = 4096;

// Receives the text of a fatal error and must not return (the engine's hook shows the box
// and runs the exit routine; a test's hook throws). The text arrives as UTF-16 so that
// names in any script survive into the box.
using FatalHook = void (*)(const std::u16string& text);

void setFatalHook(FatalHook hook);

// Shows `text` (cut to 4096 characters) through the hook and ends the process.
[[noreturn]] void fatalMessage(std::u16string_view text);

// "Internal Fatal Error\r\nModule: %s\r\nLine: %d" for a broken internal consistency check.
[[noreturn]] void internalFatal(std::string_view module, int line);
#define TESSARON_ASSERT(condition) \
  ((condition) ? (void)0 : ::tessaron::internalFatal(__FILE__, __LINE__))

std::u16string internalFatalText(std::string_view module, int line);

// The out-of-memory box: its title and its text for a request of `requestedBytes`.
inline constexpr char16_t kOutOfMemoryTitle[] = u"Out Of Memory";
std::u16string outOfMemoryText(size_t requestedBytes);

// Lets a test run the fatal path again; the engine never clears the flag.
void resetFatalOnceFlagForTesting();

}  // namespace tessaron
