/*
 * Splits the command run at the end of an installation into program and arguments, and builds the
 * log note for a program that was started directly instead of through the shell.
 */
#include "engine/exit_launch.h"

namespace tessaron {
namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view withoutLeadingBlanks(std::u16string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  return text;
}

}  // namespace

ProgramAndArguments splitProgramAndArguments(std::u16string_view commandLine) {
  std::u16string_view rest = withoutLeadingBlanks(commandLine);
  ProgramAndArguments split;
  // Example: '  "C:\A B\x.exe"  -q' gives program 'C:\A B\x.exe' and arguments '-q'. With no
  // closing quote, everything after the opening quote is the program and the arguments are empty.
  if (!rest.empty() && rest.front() == u'"') {
    size_t closing = rest.find(u'"', 1);
    split.program = std::u16string(rest.substr(1, closing == std::u16string_view::npos ? closing : closing - 1));
    rest = closing == std::u16string_view::npos ? std::u16string_view() : rest.substr(closing + 1);
  } else {
    // Unquoted, the program ends at the first space or tab, so 'x.exe   -q y' gives 'x.exe' and
    // '-q y'.
    size_t end = 0;
    while (end < rest.size() && !isBlank(rest[end])) ++end;
    split.program = std::u16string(rest.substr(0, end));
    rest = rest.substr(end);
  }
  split.arguments = std::u16string(withoutLeadingBlanks(rest));
  return split;
}

std::u16string startedDirectlyNote(std::u16string_view program) {
  return u"Could not start \"" + std::u16string(program) +
         u"\" as the logged-on user through the desktop shell; started it directly.\r\n";
}

}  // namespace tessaron
