/*
 * Runs one batch request on Windows. It gathers the interpreter facts from the system, leaves the
 * choices to the plain functions of batch_launch and batch_text, writes the file built by
 * buildBatchFile, and optionally creates a capture file. It then starts the interpreter through
 * RunProcess and copies the trimmed captured output into the log. BatchFiles holds both paths and
 * deletes the files in its destructor, so every return after the batch file is written cleans up.
 * BatchReporter sends each message to the log and, when the run shows a user interface, to a
 * message box.
 */
#include "scripting/batch_run_win.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "core/path_text.h"
#include "log/install_log_win.h"
#include "platform/file_errors.h"
#include "platform/file_handle_win.h"
#include "platform/file_system_win.h"
#include "platform/user_message_win.h"
#include "platform/win_text_win.h"
#include "scripting/batch_launch.h"
#include "scripting/run_process_win.h"

namespace tessaron {

namespace {

// The expansion buffer size in wide characters; a result longer than this counts as a failed
// expansion.
constexpr DWORD kEnvironmentBufferChars = 32768;

std::u16string windowsFolder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  UINT length = GetWindowsDirectoryW(buffer, MAX_PATH + 1);
  // A return of 0 is a failure, and a value above MAX_PATH is the size the call needed; both give
  // an empty folder.
  return length > 0 && length <= MAX_PATH ? fromWide(buffer, length) : std::u16string();
}

std::u16string systemFolderX86() {
  wchar_t buffer[MAX_PATH + 1] = {};
  // The shell's x86 system folder is preferred; if that call fails or yields an empty string, the
  // plain system folder is used.
  if (SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_SYSTEMX86, FALSE) && buffer[0]) return fromWide(buffer);
  UINT length = GetSystemDirectoryW(buffer, MAX_PATH + 1);
  return length > 0 && length <= MAX_PATH ? fromWide(buffer, length) : std::u16string();
}

InterpreterFacts interpreterFacts(const BatchRunContext& context) {
  InterpreterFacts facts;
  std::vector<wchar_t> expanded(kEnvironmentBufferChars, L'\0');
  DWORD length = ExpandEnvironmentStringsW(wide(std::u16string(kComspecReference)), expanded.data(),
                                           kEnvironmentBufferChars);
  // ExpandEnvironmentStringsW returns 0 on failure and a count larger than the buffer when the
  // result did not fit; only a count within the buffer is accepted.
  facts.comspecExpanded = length > 0 && length <= kEnvironmentBufferChars;
  if (facts.comspecExpanded) facts.comspec = fromWide(expanded.data());
  // Platform id 1 with major version 4 marks the non-NT family, which gets command.com instead of
  // cmd.exe.
  facts.windows9x4 = context.osPlatformId == 1 && context.osMajor == 4;
  facts.windowsFolder = windowsFolder();
  facts.systemFolderX86 = systemFolderX86();
  return facts;
}

std::u16string shortPathOf(const std::u16string& path) {
  DWORD needed = GetShortPathNameW(wide(path), nullptr, 0);
  // The sizing call returns 0 when no short form can be obtained, for example for a path that does
  // not exist; the long path is then used unchanged.
  if (needed == 0) return path;
  std::vector<wchar_t> buffer(needed + 1, L'\0');
  DWORD length = GetShortPathNameW(wide(path), buffer.data(), needed + 1);
  // A result that did not fit the buffer sized by the first call is not trusted, and the long path
  // is returned instead.
  if (length == 0 || length > needed) return path;
  return fromWide(buffer.data(), length);
}

bool writeNewFile(const std::u16string& path, const std::string& bytes) {
  // CREATE_ALWAYS replaces any earlier SETUPBAT.BAT, so leftovers from a previous run are never
  // executed.
  UniqueFileHandle file(CreateFileW(wide(path), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.valid() && writeAllBytes(file.get(), bytes);
}

std::string readFileBytes(const std::u16string& path) {
  // The broad sharing lets the read succeed even while the finished interpreter, or something it
  // started, still holds the capture file.
  UniqueFileHandle file(CreateFileW(wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string bytes;
  if (!file.valid()) return bytes;
  char chunk[16384];
  for (;;) {
    long long read = readSomeBytes(file.get(), chunk, sizeof(chunk));
    // A read returning 0 at end of file and a negative read on error both end the loop; whatever
    // bytes were read before are kept.
    if (read <= 0) break;
    bytes.append(chunk, static_cast<size_t>(read));
  }
  return bytes;
}

// The two files of a request, removed on every way out of RunBatch.
class BatchFiles {
 public:
  BatchFiles() = default;
  ~BatchFiles() {
    // The capture file is removed first; only the batch file's own deletion result is ignored.
    if (!capture_.empty() && !DeleteFileW(wide(capture_))) {
      DWORD error = GetLastError();
      // Whatever still holds the output file lets go of it by the next start of Windows.
      if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
        // Not-found errors mean nothing is left to remove, so only other failures schedule the
        // deletion for the next restart.
        MoveFileExW(wide(capture_), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
      }
    }
    if (!batch_.empty()) DeleteFileW(wide(batch_));
  }
  BatchFiles(const BatchFiles&) = delete;
  BatchFiles& operator=(const BatchFiles&) = delete;

  void setBatch(std::u16string path) { batch_ = std::move(path); }
  void setCapture(std::u16string path) { capture_ = std::move(path); }
  const std::u16string& capture() const { return capture_; }

 private:
  std::u16string batch_;
  std::u16string capture_;
};

class BatchReporter {
 public:
  explicit BatchReporter(const BatchRunContext& context) : context_(context) {}

  void log(std::u16string_view text) const {
    // Each log target is an optional std::function and is called only when it is set.
    if (context_.log.text) context_.log.text(text);
  }
  void logRaw(std::string_view bytes) const {
    if (context_.log.raw) context_.log.raw(bytes);
  }
  // A failure the user sees (unless the run has no user interface) and the log keeps.
  void fail(const std::u16string& message) const {
    if (context_.showsUserInterface) tellUser(message, kBatchErrorTitle, MB_ICONERROR, false);
    log(message + u"\r\n");
  }

 private:
  const BatchRunContext& context_;
};

}  // namespace

BatchLog batchLogFor(InstallLog& log) {
  BatchLog batchLog;
  // The lambdas capture `log` by reference, so the returned BatchLog must not be used after that
  // log is gone.
  batchLog.text = [&log](std::u16string_view text) { log.LogWide(text); };
  batchLog.raw = [&log](std::string_view bytes) { log.LogRaw(bytes.data(), bytes.size()); };
  return batchLog;
}

bool RunBatch(std::string_view commands, bool hidden, std::u16string_view name, const BatchRunContext& context) {
  // A script of only spaces, tabs and line ends writes no file, starts nothing and counts as
  // success.
  if (isBlankScript(commands)) return true;
  // /silent hides every batch, whatever the project's flag for this point says.
  bool runHidden = context.silentSwitch || hidden;
  BatchReporter report(context);
  if (!name.empty()) report.log(batchRunningLine(name));

  std::u16string interpreter = chooseCommandInterpreter(interpreterFacts(context));
  if (!fileExists(interpreter)) {
    report.log(missingInterpreterLine(interpreter));
    return false;
  }

  BatchScriptInput script;
  script.commands = std::string(commands);
  script.variables = context.variables;
  for (BatchVariable& variable : script.variables) {
    const std::u16string& value = variable.value;
    // This uses the same full-path test as the interpreter choice, so only "X:\..." and "\\..."
    // values are candidates; batchPathText then keeps the long form unless the long form has
    // non-ASCII characters and the short form is all ASCII.
    bool fullPath = value.size() >= 3 && ((value[1] == u':' && value[2] == u'\\') || (value[0] == u'\\' && value[1] == u'\\'));
    if (fullPath) variable.value = batchPathText(value, shortPathName(value));
  }
  // PAUSE lines are removed whenever no one could see the window to press a key, because the batch
  // would otherwise wait with no one to answer it.
  script.dropPauseLines = runHidden || !context.showsUserInterface;
  script.osMajor = context.osMajor;
  script.osMinor = context.osMinor;

  std::u16string tempFolder = context.tempFolder;
  if (tempFolder.empty()) {
    tempFolder = temporaryFolder();
    // A trailing backslash is dropped except on a root: "C:\Temp\" becomes "C:\Temp", while "C:\"
    // keeps its backslash because its size is 3.
    if (tempFolder.size() > 3 && tempFolder.back() == u'\\') tempFolder.pop_back();
  }
  // An empty install directory always falls back to the temporary folder, because
  // chooseBatchFolder tests for emptiness before it looks at existence.
  std::u16string folder = chooseBatchFolder(context.installDir, folderExists(context.installDir), tempFolder);
  std::u16string batchPath = joinPath(folder, kBatchFileName);

  BatchFiles files;
  if (!writeNewFile(batchPath, buildBatchFile(script))) {
    // The error is read right after the failed write so that the message shows the write's cause.
    DWORD error = GetLastError();
    report.fail(batchFileNotWrittenMessage(batchPath, systemErrorText(error)));
    return false;
  }
  // The path is registered only after a successful write, so from here on every return deletes the
  // batch file.
  files.setBatch(batchPath);

  std::u16string capturePath;
  if (!name.empty()) {
    std::u16string path = joinPath(folder, kBatchCaptureFileName);
    // Opening and closing at once creates or empties the capture file, so no earlier output is
    // read back and GetShortPathNameW can find the file.
    UniqueFileHandle capture(CreateFileW(wide(path), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (capture.valid()) {
      files.setCapture(path);
      // The capture file is registered for deletion only when it was created; if creating it
      // fails, the batch still runs, just without capture.
      capturePath = shortPathOf(path);
    } else {
      report.log(captureFailedLine(fileErrorText(fileErrorFromSystemError(GetLastError()))));
    }
  }

  // Passing the batch file's short path means the command line needs quotes only when the volume
  // has no 8.3 names.
  std::u16string commandLine = batchCommandLine(interpreter, shortPathOf(batchPath), capturePath);
  // The run folder becomes the working folder, and only kRunProcessFailed counts as failure; the
  // batch's own exit code is never examined.
  if (RunProcess(commandLine, runHidden ? kRunHiddenBatchFlags : kRunBatchFlags, folder) == kRunProcessFailed) {
    DWORD error = GetLastError();
    report.fail(batchNotLaunchedMessage(batchPath, systemErrorText(error), commandLine));
    return false;
  }

  if (!files.capture().empty()) {
    std::string forLog = capturedOutputForLog(readFileBytes(files.capture()));
    // Output that was only white space adds nothing to the log.
    if (!forLog.empty()) report.logRaw(forLog);
  }
  return true;
}

}  // namespace tessaron
