// RunBatch: writes one batch request as SETUPBAT.BAT (the path variables as SET lines, then
// the product's commands), runs it with the command interpreter while the windows stay
// responsive, brings a named request's output into the installation log, and removes both
// files again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scripting/batch_text.h"

namespace tessaron {

class InstallLog;

// Where RunBatch writes its log lines. `text` takes wide text (the log stores it as UTF-8),
// `raw` bytes that go in unchanged (the captured output). Either may be empty.
struct BatchLog {
  std::function<void(std::u16string_view)> text;
  std::function<void(std::string_view)> raw;
};

// The run's log as a BatchLog.
BatchLog batchLogFor(InstallLog& log);

// What a batch request needs to know about the run and the machine.
struct BatchRunContext {
  bool silentSwitch = false;        // /silent: every batch runs hidden
  bool showsUserInterface = true;   // false for runs silent by switch or by the project
  uint32_t osPlatformId = 2;        // of the version record; 1 is the Windows 9x family
  unsigned osMajor = 0;             // the Windows version, for the code page and the interpreter
  unsigned osMinor = 0;
  std::u16string installDir;        // the batch runs here once the folder exists
  std::u16string tempFolder;        // %Temp%; the system's temporary folder when empty
  std::vector<BatchVariable> variables;  // the path variables, freshly computed
  BatchLog log;
};

// Runs `commands` (code page 1252) as a batch file. Returns true when there was nothing to
// run or the interpreter was started (its exit code is not looked at), false when the
// interpreter is missing, the batch file cannot be written or the interpreter cannot be
// started; each failure is logged, the last two also shown unless the run has no user
// interface. A request with a `name` is announced in the log and has its output captured
// into it.
bool RunBatch(std::string_view commands, bool hidden, std::u16string_view name, const BatchRunContext& context);

}  // namespace tessaron
