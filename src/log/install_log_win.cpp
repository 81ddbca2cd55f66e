/*
 * Collects an install run's log in a temporary file and, at finish, chooses the final user
 * interaction and whether to keep a permanent log. Text arrives as CP-1252, UTF-16 or raw bytes;
 * the first two are converted to UTF-8 before they are appended. Failures build up separately into
 * a summary that goes at the end of the run. FinishLog acts once: it asks or tells the user,
 * appends header, temporary contents and ending to the log in the uninstall folder, opens it if
 * the user asked, and deletes the temporary file. After that, appendAfterFinish writes straight to
 * the kept file; installLog() returns the single process-wide instance.
 */
#include "log/install_log_win.h"

#include <shellapi.h>

#include "core/path_text.h"
#include "core/text.h"
#include "log/log_file_win.h"
#include "platform/user_message_win.h"
#include "platform/win_text_win.h"
#include "run/exit_routine_win.h"
#include "run/localized_message.h"

namespace tessaron {
namespace {

// A formatted log line may hold several paths; it is cut only far beyond any real one.
constexpr size_t kLogFormatLimit = 64 * 1024;

// The local wall-clock time stamped into the run's log header.
LocalDateTime localNow() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return LocalDateTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

// Step 2 of finishing: returns whether the user asked to see the log.
bool tellUserTheOutcome(FinalInteraction interaction, const FinishLogSettings& settings,
                        const std::u16string& logPath) {
  switch (interaction) {
    case FinalInteraction::AskToOpenLog:
      // Returns true only when the user answers IDYES to the question.
      return tellUser(openLogQuestion(localizedMessage(kMessageOpenLogQuestion), logPath),
                      localizedMessage(kMessageOpenLogCaption), MB_YESNO | MB_ICONQUESTION, false,
                      IDNO) == IDYES;
    case FinalInteraction::SummaryPage:
      // Without a summary-page callback, the summary case falls through to the plain finished
      // message.
      if (settings.showSummaryPage) return settings.showSummaryPage();
      [[fallthrough]];
    case FinalInteraction::FinishedMessage:
      tellUser(localizedMessage(kMessageFinishedText), localizedMessage(kMessageFinishedCaption),
               MB_OK | MB_ICONINFORMATION, false);
      return false;
    case FinalInteraction::Nothing:
      return false;
  }
  // Reached only for a value outside the enumerators.
  return false;
}

}  // namespace

bool InstallLog::open() { return temporary_.open(); }

void InstallLog::LogText(std::string_view textCp1252) {
  // Goes through UTF-16 so that CP-1252 bytes end up as UTF-8 in the file.
  std::string utf8 = utf16ToUtf8(cp1252ToUtf16(textCp1252));
  temporary_.append(utf8.data(), utf8.size());
}

void InstallLog::LogPieces(std::initializer_list<std::string_view> piecesCp1252) {
  std::string joined;
  // Pieces are joined first, so they are converted and appended as one write.
  for (std::string_view piece : piecesCp1252) joined.append(piece);
  LogText(joined);
}

void InstallLog::LogWide(std::u16string_view text) {
  std::string utf8 = utf16ToUtf8(text);
  temporary_.append(utf8.data(), utf8.size());
}

void InstallLog::LogWidePieces(std::initializer_list<std::u16string_view> pieces) {
  std::u16string joined;
  for (std::u16string_view piece : pieces) joined.append(piece);
  LogWide(joined);
}

void InstallLog::LogFormat(std::u16string_view format, std::initializer_list<FormatArg> args) {
  LogWide(formatText(format, args, kLogFormatLimit));
}

void InstallLog::LogRaw(const void* bytes, size_t size) { temporary_.append(bytes, size); }

// Reads the error code at once, before anything else can change it.
void InstallLog::AddFailure(std::u16string_view item) { AddFailure(item, GetLastError()); }

void InstallLog::AddFailure(std::u16string_view item, DWORD error) {
  failureSummary_ += failureSummaryEntry(localizedMessage(kMessageFailurePrefix), item, systemErrorText(error));
  // Puts the code back so a caller that checks GetLastError afterwards still sees this failure's
  // code, whatever building the entry did.
  SetLastError(error);
}

void InstallLog::addCrashNote(std::u16string_view crashReport) { failureSummary_ += crashNote(crashReport); }

bool InstallLog::FinishLog(const FinishLogSettings& settings) {
  // A second call does nothing and returns false; the flag also redirects appendAfterFinish to the
  // kept file.
  if (finished_) return false;
  finished_ = true;
  std::u16string logPath = joinPath(settings.uninstallDir, kInstallLogFileName);
  // Stored for appendAfterFinish, which writes to this path after the run.
  logPath_ = logPath;
  FinalInteractionFacts facts;
  facts.interactive = settings.interactive;
  facts.showsUserInterface = settings.showsUserInterface;
  facts.hasFailures = hasFailures();
  facts.suppressFinalMessage = settings.suppressFinalMessage;
  facts.summaryPageHasContent = settings.summaryPageHasContent;
  facts.plainFinalMessage = settings.plainFinalMessage;
  // The user is asked before the file is written; the answer is acted on only if the write
  // succeeds.
  bool openAfterwards = tellUserTheOutcome(chooseFinalInteraction(facts), settings, logPath);

  bool written = false;
  // Whether a file is kept depends on logAlways and on whether any failure was recorded.
  if (shouldWriteLogFile(settings.logAlways, hasFailures())) {
    written = appendRunToLogFile(logPath, formatLogHeader(settings.run, localNow()), temporary_,
                                 formatLogRunEnding(failureSummary_, localizedMessage(kMessageFinishedCaption)));
  }
  if (written && openAfterwards) OpenLogInViewer(logPath);
  // The temporary file is deleted whether or not the log was written.
  temporary_.closeAndDelete();
  return written;
}

void InstallLog::appendAfterFinish(std::u16string_view text, bool createIfMissing) {
  if (!finished_) {
    LogWide(text);
    return;
  }
  // createIfMissing is passed through to decide what happens when no log file exists at logPath_.
  appendTextToLogFile(logPath_, utf16ToUtf8(text), createIfMissing);
}

InstallLog& installLog() {
  // A function-local static: built on first use and shared by every caller.
  static InstallLog log;
  return log;
}

bool openInstallLog() {
  // The cleanup step is registered before the open and even if the open fails, so an exit path
  // still discards the temporary log.
  registerExitStep(ExitStep::DeleteTemporaryLog, [] { installLog().discardTemporaryLog(); });
  return installLog().open();
}

bool finishLogAfterCrash(InstallLog& log, std::u16string_view crashReport, FinishLogSettings settings) {
  log.addCrashNote(crashReport);
  // Clears interactive so the outcome is chosen as for an unattended run after a crash.
  settings.interactive = false;
  return log.FinishLog(settings);
}

void OpenLogInViewer(const std::u16string& logPath) {
  std::u16string installerFolder = parentFolderOf(ownModulePath());
  // A null working folder is used when the module path yields no parent.
  const wchar_t* folder = installerFolder.empty() ? nullptr : wide(installerFolder);
  auto shellResult = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", wide(logPath), nullptr, folder,
                                                             SW_SHOWNORMAL));
  // ShellExecuteW reports success with a value above 32.
  if (shellResult > 32) return;
  // If the shell cannot open the file, Notepad is started with the same working folder.
  std::u16string command = notepadCommandLine(logPath);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW needs a writable command-line buffer, so the string's own data is passed; the
  // handles are closed at once because nothing waits on the process.
  if (CreateProcessW(nullptr, reinterpret_cast<wchar_t*>(command.data()), nullptr, nullptr, FALSE, 0, nullptr,
                     folder, &startup, &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

}  // namespace tessaron
