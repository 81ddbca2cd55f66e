/*
 * Runs one uninstallation from start to end. runUninstall opens the registration key, reads the
 * settings and Uninstall.DAT, asks the user, then calls the removal steps in a fixed order and
 * shows the result. Every step reads and fills the same UninstallRun, and steps that delete
 * registration values share the open key. For a 64-bit product, redirection is switched off before
 * the folders are read and restored before the closing boxes. The returned outcome tells the
 * caller what is left to clean up after the process, such as the registered uninstaller and the
 * created folders.
 */
#include "uninstall/uninstall_sequence_win.h"

#include <windows.h>
#include <shlobj.h>

#include "core/fatal.h"
#include "core/path_text.h"
#include "log/log_format.h"
#include "platform/file_system_win.h"
#include "platform/os_info_win.h"
#include "platform/registry_paths_win.h"
#include "platform/restore_point_win.h"
#include "platform/user_message_win.h"
#include "platform/win_text_win.h"
#include "scripting/batch_run_win.h"
#include "scripting/path_environment_win.h"
#include "scripting/path_variables_win.h"
#include "scripting/run_process_win.h"
#include "scripting/special_folders_win.h"
#include "run/run_end_win.h"
#include "run/localized_message.h"
#include "run/progress_positions.h"
#include "run/progress_report.h"
#include "run/session.h"
#include "run/startup_texts.h"
#include "uninstall/conditional_deletions_win.h"
#include "uninstall/deferred_files_win.h"
#include "uninstall/deferred_texts.h"
#include "uninstall/product_registration.h"
#include "uninstall/uninstall_auto_close_win.h"
#include "uninstall/uninstall_closing.h"
#include "uninstall/uninstall_data_file_win.h"
#include "uninstall/own_registration_win.h"
#include "uninstall/uninstall_file_rules.h"
#include "uninstall/uninstall_folder_rules.h"
#include "uninstall/uninstall_settings_win.h"
#include "uninstall/uninstall_start_texts.h"
#include "uninstall/uninstall_steps_win.h"
#include "uninstall/uninstall_support_offer_win.h"

namespace tessaron {
namespace {

// The switches of the current session, read again on each call.
const RunSwitches& switches() { return currentSession().switches; }

void tellError(const std::u16string& text, bool silent) {
  tellUser(text, kEngineDisplayName, MB_OK | MB_ICONERROR, silent);
}

// File-system redirection for a 64-bit installation, switched off for the whole run.
class RedirectionSwitch {
 public:
  bool switchOff() {
    using DisableFn = BOOL(WINAPI*)(PVOID*);
    // Looked up at run time, so a kernel32 without the function gives false instead of stopping
    // the program from loading.
    auto disable = reinterpret_cast<DisableFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "Wow64DisableWow64FsRedirection")));
    off_ = disable && disable(&previous_);
    return off_;
  }
  void restore() {
    // Undoes only a switch this object made, and only once, so the explicit call in runUninstall
    // and the destructor do not both revert.
    if (!off_) return;
    using RevertFn = BOOL(WINAPI*)(PVOID);
    auto revert = reinterpret_cast<RevertFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "Wow64RevertWow64FsRedirection")));
    if (revert) revert(previous_);
    off_ = false;
  }
  ~RedirectionSwitch() { restore(); }

 private:
  PVOID previous_ = nullptr;
  bool off_ = false;
};

// The uninstaller's own icon in one of the system's two sizes; null when the uninstall
// folder has none. The windows keep using it until the process ends, which frees it.
HICON uninstallerIcon(const std::u16string& path, int widthMetric, int heightMetric) {
  if (!fileExists(path)) return nullptr;
  return static_cast<HICON>(LoadImageW(nullptr, wide(path), IMAGE_ICON, GetSystemMetrics(widthMetric),
                                       GetSystemMetrics(heightMetric), LR_LOADFROMFILE));
}

// Steps 1 and 2: the registration key, opened for reading and writing.
bool openRegistration(const std::u16string& productName, RegKey& registration, UninstallOutcome& outcome) {
  bool silent = switches().silent;
  std::u16string keyPath = uninstallKeyPath(productName);
  if (!keyExists(HKEY_LOCAL_MACHINE, keyPath)) {
    // Access denied leaves the outcome's result untouched and shows the permission text; any other
    // reason counts as not installed, with the exit-code style taken from the uninstaller's own
    // registration.
    bool denied = GetLastError() == ERROR_ACCESS_DENIED;
    if (!denied) {
      outcome.result = RunOutcome::NotInstalled;
      currentSession().exitCodeStyle = exitCodeStyleFromNumber(ownRegistrationExitCodeStyle());
    }
    tellError(denied ? std::u16string(kUninstallPermissionDenied) : productNotInstalledText(productName), silent);
    return false;
  }
  // Opened for writing as well, because later steps delete its values and, at the end, the key
  // itself.
  if (registration.open(HKEY_LOCAL_MACHINE, keyPath, kRegOpenOnly, kRegAccessReadWrite) == RegOpenResult::Failed) {
    tellError(registrationInaccessibleText(keyPath), silent);
    return false;
  }
  return true;
}

// The texts the uninstaller shows come from Uninstall.DAT, with the product's name in them.
void useStoredMessages(const UninstallRun& run) {
  // Copied into the lambda, so the message source does not depend on the run object; a number
  // outside the list gives an empty text.
  std::vector<std::u16string> messages = run.data.messages;
  setMessageSource(
      [messages](int number) {
        return number >= 0 && static_cast<size_t>(number) < messages.size() ? messages[number] : std::u16string();
      },
      PlaceholderValues{run.settings.displayName, u"", ansiToUtf16(OperatingSystemInfo::describe(0))});
}

bool askYesNo(const UninstallRun& run, int message, int title) {
  // A silent run answers yes without showing anything; this also covers the reboot question.
  if (run.silent) return true;
  return tellUser(localizedMessage(message), localizedMessage(title), MB_YESNO | MB_ICONQUESTION, false) == IDYES;
}

// Steps 7 to 9. False when the user took the support offer instead.
bool confirmRemoval(UninstallRun& run) {
  CloseProgramQuestion question{localizedMessage(kUninstallMessageCloseProgram), localizedMessage(kUninstallMessageTitle)};
  // The registered quiet command is "/a /u:": whoever runs it has decided already, so it
  // is neither asked nor offered anything (the other boxes still show).
  if (!run.silent && !run.automatic) {
    // A no ends the run as cancelled.
    if (!askYesNo(run, kUninstallMessageConfirm, kUninstallMessageTitle)) endRun(RunOutcome::Cancelled);
    const std::u16string& address = run.settings.supportOffer;
    if (isWellFormedAddress(address)) {
      SupportOfferTexts texts{localizedMessage(kUninstallMessageSupportTitle), localizedMessage(kUninstallMessageSupportText),
                              localizedMessage(kUninstallMessageSupportTitle),
                              localizedMessage(kUninstallMessageSupportContinue)};
      // Taking the offer makes runUninstall report the run as cancelled before anything is
      // removed.
      if (userTakesSupportOffer(address, texts)) return false;
    }
  }
  // Only after the user said yes: the first pass may end a program without asking.
  closeProgramWindows(run.data.autoCloseRules, kAutoCloseFirstPass, question, run.silent);
  // When the second pass returns false, the run ends as cancelled, with a box unless it is silent.
  if (!closeProgramWindows(run.data.autoCloseRules, kAutoCloseSecondPass, question, run.silent)) {
    if (!run.silent) {
      tellUser(localizedMessage(kUninstallMessageCancelled), localizedMessage(kUninstallMessageCancelledTitle),
               MB_OK | MB_ICONINFORMATION, false);
    }
    endRun(RunOutcome::Cancelled);
  }
  return true;
}

BatchRunContext batchContext(const UninstallRun& run) {
  const OsVersionRecord& os = OperatingSystemInfo::get();
  BatchRunContext context;
  context.silentSwitch = run.silent;
  context.showsUserInterface = !run.silent;
  context.osPlatformId = os.platformId;
  context.osMajor = os.majorVersion;
  context.osMinor = os.minorVersion;
  context.installDir = run.settings.installLocation;
  context.tempFolder = temporaryFolder();
  // Every path variable of the run is passed to the batch by name and value.
  for (auto& [name, value] : PathVariables(run.paths).allValues()) context.variables.push_back({name, value});
  return context;
}

// Runs an uninstall batch (its console hidden when the product asks) and deletes its value.
void runUninstallBatch(const UninstallRun& run, RegKey& registration, const std::string& commands, bool hidden,
                       const char16_t* valueName) {
  // A blank script is not run, but its value is deleted either way.
  if (!isBlankScript(commands)) RunBatch(commands, hidden || run.silent, u"", batchContext(run));
  registration.deleteValue(std::u16string(valueName));
}

void removeConditionalDeletions(UninstallRun& run) {
  progress(kProgressPendingCleanup);
  // Pending deletions of files this run already removed are dropped first; removedFiles holds them
  // as lower-case 8-bit paths.
  forgetPendingDeletions(run.removedFiles, false);
  FileDeletionContext context;
  // Each pattern has its %Name% variables expanded and is then made absolute against the
  // installation folder.
  context.resolvePattern = [&run](const std::u16string& pattern) {
    std::u16string expanded = pattern;
    PathVariables(run.paths).expand(expanded);
    return absoluteAgainst(run.settings.installLocation, expanded);
  };
  // A deletion left for the restart sets the reboot flag, which later shapes the outcome and the
  // closing plan.
  context.rebootRegistered = [&run] { run.settings.productFlags |= kUninstallRebootAfter; };
  // The list is replaced by what applyFileDeletions returns.
  run.data.conditionalDeletions = applyFileDeletions(run.data.conditionalDeletions, DeletionPhase::Uninstallation, context);
  progress(kProgressDeletionsDone);
}

// Step 29: a run without failures takes the last traces away, the registration last.
void finishCompleteRemoval(UninstallRun& run, RegKey& registration) {
  // Uninstall.DAT was spared by the tree deletion until this point, when the run is known to be
  // complete.
  removeFile(run.dataPath, kRemoveMissingIsDone);
  // Only the entry the installation recorded as its own addition: one that was in the
  // search path before (the user's, or System32 itself) stays.
  if (run.settings.has(kUninstallRemovePathAddition) && !run.data.pathAddition.empty()) {
    RemoveSystemPathEntry(run.data.pathAddition);
  }
  // Runs while the key is still open, because runUninstallBatch deletes the batch value from it.
  runUninstallBatch(run, registration, run.settings.uninstallBatch2, run.settings.has(kUninstallHideBatch2),
                    kUninstallBatch2Value);
  registration.close();
  // The key is picked by registrationName from the settings, and it goes with everything below it.
  deleteTree(HKEY_LOCAL_MACHINE, uninstallKeyPath(run.settings.registrationName), 0, 0);
}

void removeProduct(UninstallRun& run, RegKey& registration) {
  // The uninstaller must not hold the folders it empties as its working folder, nor hand
  // them to the programs it starts.
  SetCurrentDirectoryW(wide(tempDir()));
  runUninstallBatch(run, registration, run.settings.uninstallBatch1, run.settings.has(kUninstallHideBatch1),
                    kUninstallBatch1Value);
  removeAssociations(run);
  removeFonts(run, registration);
  beginStage(run, kUninstallMessageFiles, kProgressUninstallLog);
  if (!run.settings.has(kUninstallKeepLog)) {
    removeFile(joinPath(uninstallFolderOf(run.settings), kInstallLogFileName), kRemoveMissingIsDone);
  }
  releaseSharedFiles(run, registration);
  unpinTaskbarShortcuts(run);
  removePackages(run);
  removeItems(run);
  // removeItems took the old lines out, so shared files that could not be deleted are recorded
  // again for the rewritten Uninstall.DAT.
  for (const std::u16string& file : run.undeletedSharedFiles) run.data.items.recordItemWide(file, UninstallItemKind::File);
  removeConditionalDeletions(run);
  removeRecordedFolders(run);
  // Saved once the item, deletion and folder steps have recorded what survived, so the file lists
  // only what is left.
  saveUninstallData(run.dataPath, run.data);
  removeStartMenuFolder(run);
  removeProductKeys(run, registration);
  removeMergedRegistryEntries(run);
  removeFirewallExceptions(run);
  removeDriverPackages(run);
  // Comes after the registry steps; the tree spares Uninstall.DAT and the running uninstaller.
  removeInstallationTree(run);
  progress(kProgressFoldersDone);
  removeSharedFolder(run);
  // Any failure text keeps Uninstall.DAT and the registration, so the product can be uninstalled
  // again later.
  if (!run.failed()) finishCompleteRemoval(run, registration);
  registration.close();
  // Explorer is told that the program-menu folder changed; shortcutMode 1 means the all-users
  // folder.
  std::u16string programs = run.settings.shortcutMode == 1 ? smProgramsAllDir() : smProgramsDir();
  SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHW, wide(programs), nullptr);
  progress(kProgressUninstallComplete);
}

// Steps 31 and 32.
void closeRun(const UninstallRun& run) {
  ClosingPlan plan = planClosing(run.failed(), run.silent, run.settings, !switches().runAfterInstall.empty());
  if (run.failed()) {
    // Standard error tells a script what was left behind even when no box is shown.
    tellUser(failureBoxText(localizedMessage(kUninstallMessageFailuresIntro), run.failures),
             localizedMessage(kUninstallMessageQuestionTitle), MB_OK | MB_ICONWARNING, !plan.failureBox);
    return;
  }
  if (plan.completionMessage) {
    tellUser(localizedMessage(kUninstallMessageCompleted), localizedMessage(kUninstallMessageCompletedTitle),
             MB_OK | MB_ICONINFORMATION, false);
  }
  // Restarts at once, or only after a yes, which a silent run gives without asking.
  bool restart = plan.reboot == RebootChoice::Now ||
                 (plan.reboot == RebootChoice::Ask &&
                  askYesNo(run, kUninstallMessageRebootQuestion, kUninstallMessageQuestionTitle));
  if (restart) restartWindows(RestartKind::Restart, false, kRestartReasonInstallation);
  // The run-after program starts after any restart request has been made.
  if (plan.runAfterwards) RunProcess(switches().runAfterInstall, 0);
}

}  // namespace

void beginStage(const UninstallRun& run, int message, int percent) {
  // A visible run pauses so each stage's message can be read; a silent run moves on at once.
  if (!run.silent) statusWait(kUninstallStageMilliseconds);
  statusMessage(message);
  progress(percent);
}

UninstallOutcome runUninstall(const std::u16string& productName, const UninstallWindows& windows) {
  UninstallOutcome outcome;
  RegKey registration;
  if (!openRegistration(productName, registration, outcome)) return outcome;

  UninstallRun run;
  run.settings = readUninstallSettings(registration, productName);
  // Read now: a complete run deletes the registration before the self-delete script is written.
  std::u16string registeredUninstaller = selfDeletedUninstaller(
      registration.readWideText(std::u16string(kUninstallStringValue), u""), uninstallFolderOf(run.settings));
  currentSession().exitCodeStyle = exitCodeStyleFromNumber(run.settings.exitCodeStyle);
  // Silent either by the command-line switch or by what the settings decide.
  run.silent = uninstallRunsSilently(run.settings, switches().silent);
  run.automatic = switches().automaticMode;
  // Without an installation folder, the run stops before anything is changed.
  if (isBlank(run.settings.installLocation)) {
    tellError(registrationCorruptText(run.settings.displayName), run.silent);
    return outcome;
  }
  RedirectionSwitch redirection;
  // A 64-bit product whose redirection cannot be switched off ends the run through fatalMessage
  // before any of its paths are used.
  if (run.settings.bitness == 1 && !redirection.switchOff()) fatalMessage(kRedirectionOffFailed);
  run.paths = pathSessionOf(run.settings);
  if (windows.showBackground && !run.silent && !run.settings.has(kUninstallNoBackground)) {
    std::u16string icon = joinPath(uninstallFolderOf(run.settings), kUninstallIconFileName);
    // Two sizes of the same icon file, the large and the small system icon.
    windows.showBackground(run.settings.appearance, uninstallerIcon(icon, SM_CXICON, SM_CYICON),
                           uninstallerIcon(icon, SM_CXSMICON, SM_CYSMICON));
  }

  // Placed from the installation folder and the uninstall subfolder; a load failure stops the run
  // before the user is asked.
  run.dataPath = uninstallDataPath(run.settings.installLocation, run.settings.uninstallSubdir);
  UninstallDataFileResult loaded = loadUninstallData(run.dataPath, run.data);
  if (!loaded.ok()) {
    tellError(uninstallDataLoadFailureText(run.settings.displayName, run.dataPath, loaded.error), run.silent);
    return outcome;
  }
  // Must come before confirmRemoval, whose texts come from the stored messages.
  useStoredMessages(run);
  if (!confirmRemoval(run)) {
    outcome.result = RunOutcome::Cancelled;
    return outcome;
  }
  if (windows.showProgress) windows.showProgress(run.silent);

  removeProduct(run, registration);
  // Restored before the closing boxes and the run-after program, so they see the normal file
  // system.
  redirection.restore();
  // The progress window can be closed before the closing boxes, after a short wait when the run is
  // visible.
  if (run.settings.has(kUninstallCloseProgressFirst)) {
    if (!run.silent) statusWait(kUninstallStageMilliseconds);
    if (windows.closeProgress) windows.closeProgress();
  }
  closeRun(run);

  // removed is true only when no failure was recorded.
  outcome.removed = !run.failed();
  outcome.result = finishedRunOutcome(run.failed(), run.settings.has(kUninstallRebootAfter));
  outcome.installLocation = run.settings.installLocation;
  outcome.uninstallSubdir = run.settings.uninstallSubdir;
  outcome.registeredUninstaller = registeredUninstaller;
  // Works from the folders the installation created, taken from Uninstall.DAT.
  outcome.createdParentFolders = createdParentFolders(run.settings.installLocation, run.data.createdFolders);
  outcome.notifyUrl = run.settings.notifyUrl;
  outcome.displayVersion = run.settings.displayVersion;
  outcome.session = run.settings.session;
  return outcome;
}

}  // namespace tessaron
