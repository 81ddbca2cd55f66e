/*
 * Carries out the closing steps of an installation run. finishInstallation writes optional extra
 * files, adds the path entry, writes and registers the uninstaller, saves the uninstall data, runs
 * the post-installation batches, sends the finish notification, commits the restore point,
 * finishes the log, asks about a reboot, removes folders that hold nothing else, and then either
 * restarts Windows or starts what the run asks for on exit. placeUninstaller sets
 * g_uninstallerPath, which writeUninstallerFile, registerProduct and uninstallerPath read, so it
 * has to run first. The callback built in runLogSettings stores the closing page's choices in
 * g_summaryChoices when it is called, and launchOnExit reads them afterwards.
 */
#include "engine/completion_win.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <optional>
#include <vector>

#include "core/format_text.h"
#include "core/path_text.h"
#include "core/text.h"
#include "engine/exit_launch.h"
#include "engine/file_phase_win.h"
#include "engine/file_writer_win.h"
#include "engine/folder_leftovers.h"
#include "engine/install_run.h"
#include "engine/install_sequence_win.h"
#include "engine/installer_pages.h"
#include "run/progress_positions.h"
#include "run/progress_report.h"
#include "engine/run_batches_win.h"
#include "engine/target_path.h"
#include "engine/uninstaller_icon_win.h"
#include "format/option_bits.h"
#include "log/install_log_win.h"
#include "log/log_format.h"
#include "net/event_notifications_win.h"
#include "platform/file_system_win.h"
#include "platform/os_info_win.h"
#include "platform/restore_point_win.h"
#include "platform/unelevated_launch_win.h"
#include "platform/user_message_win.h"
#include "platform/win_text_win.h"
#include "scripting/path_environment.h"
#include "scripting/path_environment_win.h"
#include "scripting/run_process_win.h"
#include "run/localized_message.h"
#include "run/session.h"
#include "run/setup_archive_win.h"
#include "uninstall/deferred_files_win.h"
#include "engine/registration_step_win.h"
#include "engine/run_rules.h"
#include "uninstall/uninstall_data_file_win.h"

namespace tessaron {
namespace {

constexpr int kMessageFinishing = 32;
constexpr int kMessageCannotWrite = 31;
constexpr int kMessageRebootQuestion = 37;
constexpr int kMessageQuestionTitle = 20;
constexpr char16_t kDefaultUninstallerName[] = u"uninstall.exe";
constexpr char16_t kUninstallerIconName[] = u"uninstall.ico";
constexpr char16_t kBackgroundBitmapName[] = u"Installer Background.bmp";

const InstallProject& project() { return currentProject(); }
bool keepsUninstallInformation() { return currentRun().createsUninstaller; }
// Tests one bit of the project's second option word.
bool hideFileNames() { return project().secondOptionWord() & kSecondHideFileNames; }

// Set by placeUninstaller; empty until then or when the run keeps no uninstall information.
std::u16string g_uninstallerPath;
// What the closing page left checked; unset when no page was shown.
std::optional<SummaryChoices> g_summaryChoices;

// Creates or truncates the file and writes all the bytes in one call; an empty buffer still leaves
// an empty file behind. The write's error is saved across CloseHandle, so a caller's GetLastError
// reports the failed write rather than the close.
bool writeBytes(const std::u16string& path, const void* data, size_t size) {
  HANDLE file = CreateFileW(wide(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = size == 0 || (WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size);
  DWORD error = GetLastError();
  CloseHandle(file);
  SetLastError(error);
  return ok;
}

void showPathUnlessHidden(const std::u16string& path) {
  if (!hideFileNames()) statusText(path);
}

// One text file per non-empty text: "<base>.txt" when a single text is the last of the
// list, else "<base><n>.txt" numbered from 1.
void writeTextFiles(const std::vector<std::string>& texts, std::u16string_view base) {
  size_t firstNonEmpty = texts.size();
  for (size_t i = 0; i < texts.size(); ++i) {
    if (!texts[i].empty()) {
      firstNonEmpty = i;
      break;
    }
  }
  if (firstNonEmpty == texts.size()) return;
  // The unnumbered name is used only when the first non-empty text is also the last entry. {"",
  // "A"} gives "readme.txt"; {"A", "", "B"} gives "readme1.txt" and "readme2.txt", because the
  // numbers count only the texts that are written.
  bool single = firstNonEmpty == texts.size() - 1;
  int number = 0;
  for (const std::string& text : texts) {
    if (text.empty()) continue;
    ++number;
    std::u16string name = single ? std::u16string(base) + u".txt"
                                 : formatText(u"%s%d.txt", {std::u16string(base), number});
    std::u16string path = joinPath(currentRun().paths.installDir, name);
    showPathUnlessHidden(path);
    // Only a file written in full is recorded for the uninstaller; a failed write is passed over
    // without a log entry.
    if (writeBytes(path, text.data(), text.size())) {
      runUninstallData().items.recordItemWide(path, UninstallItemKind::File);
    }
  }
}

void addPathAdditions() {
  if (!(project().firstOptionWord() & kFirstAddToPath)) return;
  SystemPathContext context;
  context.installDir = currentRun().paths.installDir;
  context.log = [](std::u16string_view line) { installLog().LogWide(line); };
  // Only an entry this run (or the installation it replaces) added is the uninstaller's to take out.
  context.added = [](const std::u16string& folder) { runUninstallData().pathAddition = folder; };
  // The subfolder's variables are expanded before the update, and a non-empty report is added to
  // the log as failure text.
  std::u16string report = UpdateSystemPath(true, expandPathVariables(project().addToPathSubfolder), context);
  if (!report.empty()) installLog().addFailureText(report);
}

// The running installer copied whole; a locked target is replaced at the next start.
void copyOwnFileAsUninstaller() {
  // First a plain copy over the target. If that fails, the copy goes to a temporary file in the
  // same folder and is moved over the target at the next start.
  std::u16string self = ownModulePath();
  if (CopyFileW(wide(self), wide(g_uninstallerPath), FALSE)) return;
  std::u16string temporary = makeTempFile(parentFolderOf(g_uninstallerPath), u"");
  if (temporary.empty()) {
    installLog().addFailureText(formatText(
        u"Failed to register '%s' for replacement because no temporary file could be created.\r\n%s\r\n\r\n",
        {g_uninstallerPath, systemErrorText(GetLastError())}));
    return;
  }
  // Both the copy and the scheduled move must succeed, and only then is a reboot marked as
  // required.
  if (CopyFileW(wide(self), wide(temporary), FALSE) && moveFile(temporary, g_uninstallerPath, kMoveAtReboot)) {
    currentRun().rebootRequired = true;
    installLog().LogFormat(u"\"%s\" was successfully registered for replacement.\r\nTemporary file is \"%s\"\r\n"
                           u"Reboot will be required.\r\n\r\n",
                           {g_uninstallerPath, temporary});
    return;
  }
  // The error is read before DeleteFileW can change it, and the temporary file is removed because
  // nothing will move it now.
  DWORD error = GetLastError();
  DeleteFileW(wide(temporary));
  installLog().addFailureText(formatText(u"Failed to register '%s' for replacement with temporary file '%s'\r\n%s\r\n\r\n",
                                         {g_uninstallerPath, temporary, systemErrorText(error)}));
}

void writeUninstallerFile() {
  // A prepared uninstaller (signed by the builder, icon included) is written unchanged:
  // any change here would break its signature.
  const Bytes& prepared = project().extra.uninstallerImage;
  if (!prepared.empty()) {
    WriteRequest request{g_uninstallerPath, contentFromMemory(prepared.data(), prepared.size()),
                         project().uninstallerFileTime, 0, true};
    writeInstalledFile(request);
    return;
  }
  const EngineImage& image = currentEngineImage();
  // When the engine image was not kept in memory, the running executable is copied instead, and no
  // icon replacement follows.
  if (!image.kept) {
    copyOwnFileAsUninstaller();
    return;
  }
  WriteRequest request{g_uninstallerPath, contentFromMemory(image.bytes.data(), image.bytes.size()),
                       project().uninstallerFileTime, 0, true};
  // The icon is replaced only in a file that was written in full and only when the project has an
  // icon; either failure only adds a log line.
  if (writeInstalledFile(request) != FileWriteOutcome::Written || project().uninstallerIcon.empty()) return;
  switch (replaceIcon(g_uninstallerPath, project().uninstallerIcon)) {
    case IconReplacement::Replaced: break;
    case IconReplacement::OpenFailed: installLog().LogText("Failed to open uninstaller for icon replacement.\r\n"); break;
    case IconReplacement::UpdateFailed: installLog().LogText("Failed to replace uninstaller icon.\r\n"); break;
  }
}

void writeUninstallDataFile() {
  const InstallRun& run = currentRun();
  UninstallData& data = runUninstallData();
  // The project's messages and the run's language index go into the data before it is saved.
  data.takeMessages(project().messages, run.languageIndex);
  data.finalPageText = cp1252ToUtf16(project().finalPageText);
  // A non-empty localized message 114 overrides the project's own final page text.
  if (std::u16string replacement = localizedMessage(114); !replacement.empty()) data.finalPageText = replacement;
  data.autoCloseRules = project().autoCloseRules;
  data.conditionalDeletions = project().conditionalDeletions;
  std::u16string path = uninstallDataPath(run.paths.installDir, project().uninstallSubdir);
  UninstallDataFileResult saved = saveUninstallData(path, data);
  if (!saved.ok()) {
    // The failure text combines the localized message, the data file's path and the system error
    // reported by the save.
    installLog().addFailureText(
        uninstallDataWriteFailureText(localizedMessage(kMessageCannotWrite), path, systemErrorText(saved.systemError)));
  }
}

std::u16string finishUrl() {
  const InstallRun& run = currentRun();
  const NotificationTexts& texts = project().notification;
  // The first match wins, in this order: upgrade, downgrade, existing installation, otherwise the
  // plain finish URL.
  if (run.isUpgrade()) return texts.upgradeFinishUrl;
  if (run.isDowngrade()) return texts.downgradeFinishUrl;
  if (run.existingInstallation) return texts.existingFinishUrl;
  return texts.finishUrl;
}

FinishLogSettings runLogSettings() {
  const InstallRun& run = currentRun();
  const RunSwitches& switches = currentSession().switches;
  FinishLogSettings settings;
  // Falls back to the install folder when the run has no separate uninstall folder.
  settings.uninstallDir = run.uninstallDir.empty() ? run.paths.installDir : run.uninstallDir;
  settings.showsUserInterface = !switches.silent;
  settings.interactive = !switches.automaticMode;
  settings.logAlways = project().extra.logAlways;
  settings.plainFinalMessage = project().extra.plainFinalMessage;
  settings.suppressFinalMessage = project().extra.suppressFinalMessage;
  SummaryChoices offered = offeredSummaryChoices(project().extra);
  settings.summaryPageHasContent = true;  // its text and OK, even with no box to offer
  // When called, this starts from the initial choices, lets the summary page change them, and
  // stores them for launchOnExit. It returns whether the user chose to view the log.
  settings.showSummaryPage = [offered] {
    SummaryChoices choices = initialSummaryChoices(project().extra);
    installerPages().summary(offered, choices);
    g_summaryChoices = choices;
    return choices.viewLog;
  };
  settings.run.productName = project().displayName;
  settings.run.showInstallType = project().extra.showInstallTypeLine;
  settings.run.reinstall = logsAsReinstall(run.runKind);
  settings.run.installDir = run.paths.installDir;
  settings.run.productVersion = project().displayVersion;
  settings.run.overwritingVersion = run.paths.oldVersion;
  // The operating system description is ANSI text and is widened before it goes into the log
  // settings.
  settings.run.operatingSystem = ansiToUtf16(OperatingSystemInfo::describe(0));
  return settings;
}

void finishLog() { installLog().FinishLog(runLogSettings()); }

bool askForReboot() {
  if (!currentRun().rebootRequired) return false;
  const RunSwitches& switches = currentSession().switches;
  // An interactive run always asks. An automatic run asks only when the project sets the
  // ask-reboot bit; otherwise the reboot goes ahead without a question.
  bool ask = !switches.automaticMode || (project().secondOptionWord() & kSecondAskReboot);
  if (!ask) return true;
  return tellUser(localizedMessage(kMessageRebootQuestion), localizedMessage(kMessageQuestionTitle),
                  MB_YESNO | MB_ICONQUESTION, switches.silent, IDYES) == IDYES;
}

// The names in a folder, without "." and ".."; nullopt when it cannot be listed.
std::optional<std::vector<std::u16string>> folderEntries(const std::u16string& folder) {
  WIN32_FIND_DATAW found;
  // The "*" pattern lists every entry, and "." and ".." are skipped below.
  HANDLE search = FindFirstFileW(wide(joinPath(folder, u"*")), &found);
  // A folder that cannot be searched gives nullopt rather than an empty list, so
  // removeFolderIfEmpty leaves it alone.
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<std::u16string> names;
  do {
    std::u16string name = fromWide(found.cFileName);
    if (name != u"." && name != u"..") names.push_back(std::move(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

void removeFolderIfEmpty(const std::u16string& folder) {
  if (folder.empty()) return;
  std::optional<std::vector<std::u16string>> entries = folderEntries(folder);
  // The folder is removed only when holdsOnlyShellViewFiles accepts its entries. The view files
  // are deleted first, because RemoveDirectoryW fails on a folder that still holds anything.
  if (!entries || !holdsOnlyShellViewFiles(*entries)) return;
  for (const char16_t* viewFile : kShellViewFiles) DeleteFileW(wide(joinPath(folder, viewFile)));
  RemoveDirectoryW(wide(folder));
}

// The installer may run elevated; the product's program should not. It goes through the
// desktop shell, which starts it as the logged-on user, unless the product asks for a
// direct start; where no shell can do it, it is started directly and the log says so.
void launchProgramOnExit(const std::u16string& commandLine, const std::u16string& installDir) {
  // The split program name serves both the shell start and the log notes below.
  ProgramAndArguments split = splitProgramAndArguments(commandLine);
  if (!(project().productFlags2 & kFlags2NoShellLaunch)) {
    if (startThroughDesktopShell(split.program, split.arguments, installDir)) return;
    // When the shell route fails, a note is added after the finished log and the code falls
    // through to a direct start.
    installLog().appendAfterFinish(startedDirectlyNote(split.program), false);
  }
  // The direct start gets the full, unsplit command line and the install folder; only a failure is
  // logged.
  if (RunProcess(commandLine, 0, installDir) == kRunProcessFailed) {
    installLog().appendAfterFinish(
        u"Failed to launch app: " + split.program + u"\r\n" + systemErrorText(GetLastError()) + u"\r\n", true);
  }
}

void launchOnExit() {
  const InstallRun& run = currentRun();
  // The working directory is set to the install folder before anything is started, so relative
  // names in the commands resolve there.
  SetCurrentDirectoryW(wide(run.paths.installDir));
  const std::u16string& command = project().extra.launchOnExitCommand;
  // The launch-on-exit command runs only when the log has recorded no failure.
  if (!installLog().hasFailures() && !command.empty()) {
    std::u16string expanded = expandPathVariables(command);
    if (RunProcess(expanded, kRunInProgramFolder) == kRunProcessFailed) {
      installLog().appendAfterFinish(
          u"Failed to launch command: " + expanded + u"\r\n" + systemErrorText(GetLastError()) + u"\r\n", true);
    }
  }
  // The product's own program and documents on exit are what the closing page offers; a
  // silent run shows no page and opens no window, so only /r: starts something then.
  bool silent = currentSession().switches.silent;
  // When the closing page was shown, only what the user left checked there is opened.
  auto chosen = [](bool SummaryChoices::*choice) { return !g_summaryChoices || (*g_summaryChoices).*choice; };
  std::u16string program = currentSession().switches.runAfterInstall;
  // A program given by /r: takes precedence over the project's program and is started even in a
  // silent run, whatever the page's choices were.
  if (program.empty() && !silent && chosen(&SummaryChoices::startProgram)) program = project().extra.programOnExit;
  if (!program.empty()) launchProgramOnExit(expandPathVariables(program), run.paths.installDir);
  const std::pair<const std::u16string*, bool> documents[] = {
      {&project().extra.documentOnExit, chosen(&SummaryChoices::openDocument)},
      {&project().extra.secondDocumentOnExit, chosen(&SummaryChoices::openSecondDocument)}};
  for (const auto& [document, wanted] : documents) {
    // A document is opened only when it is set, the run is not silent, and its box was checked. A
    // relative path is resolved against the install folder.
    if (document->empty() || silent || !wanted) continue;
    std::u16string path = resolveAgainst(run.paths.installDir, expandPathVariables(*document));
    ShellExecuteW(nullptr, L"open", wide(path), nullptr, wide(run.paths.installDir), SW_SHOWNORMAL);
  }
}

}  // namespace

const std::u16string& uninstallerPath() { return g_uninstallerPath; }

void finishLogAfterCrashOfRun(std::u16string_view crashReport) {
  // A crashed run finishes its log with the same settings as a normal finish, together with the
  // crash report.
  finishLogAfterCrash(installLog(), crashReport, runLogSettings());
}

void placeUninstaller() {
  // Without uninstall information nothing is placed, and g_uninstallerPath keeps its previous
  // value.
  if (!keepsUninstallInformation()) return;
  const InstallRun& run = currentRun();
  std::u16string name = project().extra.uninstallerFileName;
  g_uninstallerPath = joinPath(run.uninstallDir, name.empty() ? std::u16string(kDefaultUninstallerName) : name);
  const Bytes& icon = project().uninstallerIcon;
  if (icon.empty()) return;
  std::u16string iconPath = joinPath(run.uninstallDir, kUninstallerIconName);
  // The icon file is recorded for removal only when it was written in full; otherwise the path and
  // the system error are logged.
  if (writeBytes(iconPath, icon.data(), icon.size())) {
    runUninstallData().items.recordItemWide(iconPath, UninstallItemKind::File);
  } else {
    installLog().LogFormat(u"Failed to install uninstaller icon to %s\r\n%s\r\n",
                           {iconPath, systemErrorText(GetLastError())});
  }
}

void finishInstallation() {
  InstallRun& run = currentRun();
  statusMessage(kMessageFinishing);
  progress(kProgressAfterRegistry);
  // The bitmap is saved only when the option bit is set and the project carries bitmap data.
  if ((project().firstOptionWord() & kFirstSaveBackgroundBitmap) && !project().backgroundBitmap.empty()) {
    std::u16string bitmap = joinPath(run.uninstallDir, kBackgroundBitmapName);
    showPathUnlessHidden(bitmap);
    if (writeBytes(bitmap, project().backgroundBitmap.data(), project().backgroundBitmap.size())) {
      runUninstallData().items.recordItemWide(bitmap, UninstallItemKind::File);
    }
  }
  // Readme texts become "readme" files and licence texts become "eula" files in the install
  // folder, each behind its own option bit.
  if (project().secondOptionWord() & kSecondWriteReadmeFiles) writeTextFiles(project().readmeTexts, u"readme");
  if (project().secondOptionWord() & kSecondWriteLicenceFiles) writeTextFiles(project().licenceTexts, u"eula");
  addPathAdditions();
  progress(kProgressAfterPath);
  if (keepsUninstallInformation()) {
    writeUninstallerFile();
    // The uninstaller is written before registerProduct, which is given the same path.
    registerProduct(g_uninstallerPath);
  }
  if (project().secondOptionWord() & kSecondRebootMarker) writeRebootMarker(run.paths.installDir);
  progress(kProgressBeforePostBatch);
  // The data is saved after every step above that records items or the path addition in
  // runUninstallData, so the saved file includes them.
  if (keepsUninstallInformation()) writeUninstallDataFile();
  runBatchPoint(BatchPoint::PostInstallation);
  sendNotification(NotificationEvent::Finish, finishUrl());
  // The restore point is committed only when one is open; a failed commit only adds a log line.
  if (runRestorePoint().isOpen() && !runRestorePoint().commit()) {
    installLog().LogText("Failed to commit restore point.\r\n");
  }
  // Tells the shell that the desktop folder's contents changed; shortcutMode 1 selects the
  // all-users desktop.
  SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHW,
                 wide(expandPathVariables(project().shortcutMode == 1 ? u"%DesktopAllDir%" : u"%DesktopDir%")), nullptr);
  if (!project().extra.launchOnExitCommand.empty()) {
    installLog().LogFormat(u"Launch on exit: %s\r\n", {project().extra.launchOnExitCommand});
  }
  // The log is finished before the reboot question and the exit steps; notes made later go through
  // appendAfterFinish.
  finishLog();
  // The answer is taken now but acted on only after the exit batches and the folder cleanup.
  bool reboot = askForReboot();
  runBatchPoint(BatchPoint::InstallationExit);
  // Folders are tried as shared, then uninstall, then install folder. An uninstall folder inside
  // the install folder is therefore gone before the install folder is checked.
  removeFolderIfEmpty(run.paths.sharedDir);
  removeFolderIfEmpty(run.uninstallDir);
  removeFolderIfEmpty(run.paths.installDir);
  if (reboot) {
    // A reboot takes the place of the launch on exit, so nothing is started.
    restartWindows(RestartKind::Restart, false, kRestartReasonInstallation);
    return;
  }
  launchOnExit();
}

}  // namespace tessaron
