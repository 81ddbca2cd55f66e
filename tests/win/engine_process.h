// Runs TessaronSetup.exe (or an installer made from it) as a user or a script would and
// records what it did: its exit code, what it wrote to standard error, and the text of
// every message box it showed (each box is answered with its default button so that the
// run can go on, as a user pressing Enter would).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tessaron::testing {

struct EngineRun {
  DWORD exitCode = 0;
  bool timedOut = false;
  std::string standardError;            // UTF-8 as the engine wrote it
  std::vector<std::u16string> boxTexts; // message boxes, in the order they appeared
  std::vector<std::u16string> boxTitles;
};

// The engine image built beside the test programs.
std::u16string enginePath();

// Starts `exePath` with `arguments` (the text after the program name), standard error
// redirected to a pipe, and waits up to `timeoutMs` for it to end. A run that times out is
// terminated and reported with timedOut set. A box that has the button `preferredButton`
// (IDNO, IDCANCEL, ...) is answered with it instead of its default.
EngineRun runEngine(const std::u16string& exePath, const std::u16string& arguments,
                    DWORD timeoutMs = 60000, int preferredButton = 0);

// A scratch folder for one test, created empty under the prefix's temporary folder.
std::u16string makeScratchFolder(const std::u16string& name);

// Reads and writes whole files (a file another process still writes to can be read).
std::vector<unsigned char> readWholeFile(const std::u16string& path);
void writeWholeFile(const std::u16string& path, const std::vector<unsigned char>& bytes);

}  // namespace tessaron::testing
