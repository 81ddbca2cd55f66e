// InstallLog: the installation log of one run. While the installation runs, the phases
// append their progress to the temporary log and their failures to the failure summary;
// FinishLog ends the run by asking or telling the user what the run's outcome calls for,
// appending the run to "Install.log" in the uninstall folder and deleting the temporary
// log. The writers never report an error: logging must not stop a phase.
#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/format_text.h"
#include "log/log_format.h"
#include "log/temporary_log_win.h"

namespace tessaron {

// What FinishLog needs to know about the run besides its own failure summary.
struct FinishLogSettings {
  std::u16string uninstallDir;      // Install.log is written here
  bool interactive = true;          // false when the crash handler finishes the log
  bool showsUserInterface = true;   // false for silent runs
  bool logAlways = false;           // write Install.log even when nothing failed
  bool suppressFinalMessage = false;
  bool summaryPageHasContent = false;
  bool plainFinalMessage = false;
  // Shows the wizard's final page and returns whether the user asked to see the log;
  // without one the plain finished message is shown.
  std::function<bool()> showSummaryPage;
  LogRunFacts run;
};

class InstallLog {
 public:
  // Creates the temporary log; false when no temporary file could be made (the writers
  // then do nothing, failures are still collected).
  bool open();
  bool isOpen() const { return temporary_.isOpen(); }
  const std::u16string& temporaryPath() const { return temporary_.path(); }

  // Each converts its text to UTF-8 and appends it as it stands; none adds a line end.
  void LogText(std::string_view textCp1252);
  void LogPieces(std::initializer_list<std::string_view> piecesCp1252);
  void LogWide(std::u16string_view text);
  void LogWidePieces(std::initializer_list<std::u16string_view> pieces);
  void LogFormat(std::u16string_view format, std::initializer_list<FormatArg> args);
  void LogRaw(const void* bytes, size_t size);

  // Adds "<message 31> <item>", the system's text for the thread's last error (or for
  // `error`) and an empty line to the failure summary. The last error is left as it was.
  void AddFailure(std::u16string_view item);
  void AddFailure(std::u16string_view item, DWORD error);

  // Adds a text the caller has formatted whole (its own line ends included).
  void addFailureText(std::u16string_view text) { failureSummary_.append(text); }
  // What the crash handler adds before it finishes the log.
  void addCrashNote(std::u16string_view crashReport);

  const std::u16string& failureSummary() const { return failureSummary_; }
  bool hasFailures() const { return !failureSummary_.empty(); }

  // Ends the run's log once (later calls do nothing): the final question or message, then
  // Install.log when the settings or a failure ask for it, the viewer when the user asked,
  // and the temporary log deleted. Returns whether Install.log was written.
  bool FinishLog(const FinishLogSettings& settings);
  bool finished() const { return finished_; }

  // After FinishLog, when the temporary log is gone: appends the text to Install.log. With
  // `createIfMissing` a log that was not written is begun for it (a failure must not be
  // lost); otherwise only a written log gets it. Before FinishLog it goes to the
  // temporary log as LogWide would.
  void appendAfterFinish(std::u16string_view text, bool createIfMissing);

  // Deletes the temporary log without writing anything (the exit routine's step).
  void discardTemporaryLog() { temporary_.closeAndDelete(); }

 private:
  TemporaryLog temporary_;
  std::u16string failureSummary_;
  std::u16string logPath_;  // set by FinishLog
  bool finished_ = false;
};

// The run's one log. openInstallLog opens it and has the exit routine delete its
// temporary file on every way out.
InstallLog& installLog();
bool openInstallLog();

// After a crash: the crash note into the failure summary, then FinishLog without any
// question, so the log is always written.
bool finishLogAfterCrash(InstallLog& log, std::u16string_view crashReport, FinishLogSettings settings);

// Opens Install.log for the user: the shell's "open" verb from the installer's folder, or
// Notepad when the shell cannot.
void OpenLogInViewer(const std::u16string& logPath);

}  // namespace tessaron
