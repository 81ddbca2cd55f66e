// The program started when an installation ends: the command split into the program and
// its arguments, as the desktop shell's execute operation takes them, and the log note
// for a start that could not go through the shell.
#pragma once

#include <string>
#include <string_view>

namespace tessaron {

struct ProgramAndArguments {
  std::u16string program;    // without its quotes
  std::u16string arguments;  // as written, without the blanks before them
};

// The first atom is the program: up to the closing quote when it is quoted, else up to the
// first blank.
ProgramAndArguments splitProgramAndArguments(std::u16string_view commandLine);

// The log line when the program could not be started as the logged-on user through the
// shell and was started directly, with the installer's rights.
std::u16string startedDirectlyNote(std::u16string_view program);

}  // namespace tessaron
