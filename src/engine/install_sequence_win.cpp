/*
 * Drives one installation from start to end. runInstaller validates the firewall lines, fills the
 * run's names, switches redirection off for a 64-bit product and runs the wizard pages. It then
 * opens the progress window and the log and calls each phase in a fixed order. Every phase shares
 * the state from currentRun(): the wizard settles the language and folders that later phases
 * expand through expandPathVariables. refuse is marked [[noreturn]] and ends the run through
 * endRun, so a failed check stops everything after it.
 */
#include "engine/install_sequence_win.h"

#include <windows.h>
#include <mmsystem.h>

#include "core/fatal.h"
#include "core/format_text.h"
#include "core/text.h"
#include "engine/completion_win.h"
#include "engine/conditional_deletions_win.h"
#include "engine/document_texts.h"
#include "engine/file_associations_win.h"
#include "engine/file_phase_win.h"
#include "engine/firewall_step_win.h"
#include "engine/install_run.h"
#include "engine/installation_folders_win.h"
#include "engine/installer_pages.h"
#include "run/progress_report.h"
#include "engine/registry_entries_win.h"
#include "engine/run_batches_win.h"
#include "engine/shortcuts_win.h"
#include "format/option_bits.h"
#include "log/install_log_win.h"
#include "net/event_notifications_win.h"
#include "platform/os_info_win.h"
#include "platform/restore_point_win.h"
#include "engine/run_rules.h"
#include "platform/user_message_win.h"
#include "platform/win_text_win.h"
#include "scripting/path_variables_win.h"
#include "run/exit_routine_win.h"
#include "run/fatal_reporting_win.h"
#include "run/localized_message.h"
#include "run/progress_positions.h"
#include "run/run_end_win.h"
#include "run/session.h"
#include "run/setup_archive_win.h"

namespace tessaron {
namespace {

constexpr int kMessageTitle = 0;
constexpr int kMessageBitnessRefused = 81;
constexpr int kMessageSystemExcluded = 61;
constexpr int kMessageAlreadyRunning = 91;
constexpr int kMessageErrorTitle = 21;
constexpr int kMessageLicenceIntro = 63;
constexpr int kMessageReadmeIntro = 64;
constexpr int kMessagePreparing = 8;
constexpr int kMessageChecking = 62;
constexpr int kMessageInstallingFiles = 54;
constexpr int kMessageStarting = 113;
constexpr int kMessageRestorePoint = 97;

constexpr char16_t kSingleInstanceMutex[] = u"Tessaron Qorvex";
// Bits of the project's first and second option words that are tested only in this file.
constexpr uint32_t kFirstSingleInstance = 0x100;
constexpr uint32_t kFirstSkipInstanceGuard = 0x10000;
constexpr uint32_t kSecondNoRegistrationWhenPortable = 0x1000000;

const InstallProject& project() { return currentProject(); }
RunSwitches& switches() { return currentSession().switches; }

// Message 0 of the chosen language, or the project's display name when that language leaves it
// empty.
std::u16string titleText() {
  std::u16string title = localizedMessage(kMessageTitle);
  return title.empty() ? project().displayName : title;
}

// The box is suppressed in silent mode or when showBox is false; either way the run ends as
// failed.
[[noreturn]] void refuse(const std::u16string& text, bool showBox) {
  tellUser(text, titleText(), MB_OK | MB_ICONERROR, switches().silent || !showBox);
  endRun(RunOutcome::Failed);
}

// A 64-bit product works on the real system folders: redirection is off for the whole run.
void switchOffRedirectionFor64BitProduct() {
  InstallRun& run = currentRun();
  // fillRunNames also treats bitness 1 as the 64-bit product; any other value leaves redirection
  // as it is.
  if (project().bitness != 1) return;
  using DisableFn = BOOL(WINAPI*)(PVOID*);
  // Looked up at run time, so when the export is missing the pointer is null and redirectionOff
  // stays false.
  auto disable = reinterpret_cast<DisableFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "Wow64DisableWow64FsRedirection")));
  PVOID previous = nullptr;
  run.redirectionOff = disable && disable(&previous);
  // A failure counts only on 64-bit Windows. checkSystemRequirements later turns it into a fatal
  // message.
  run.redirectionFailed = !run.redirectionOff && OperatingSystemInfo::isWindows64();
}

void fillRunNames() {
  InstallRun& run = currentRun();
  const InstallProject& p = project();
  run.languageIndex = currentLanguage();
  run.paths.productName = p.displayName;
  run.paths.companyName = p.publisher;
  run.paths.version = p.displayVersion;
  run.paths.desktopSubfolder = p.desktopFolder;
  run.paths.allUsers = p.shortcutMode == 1;
  run.paths.product64Bit = p.bitness == 1;
  run.createsUninstaller = p.firstOptionWord() & kFirstCreateUninstaller;
}

void checkSystemRequirements() {
  const InstallProject& p = project();
  InstallRun& run = currentRun();
  bool system64 = OperatingSystemInfo::isWindows64();
  // Bitness 1 needs 64-bit Windows and bitness 2 needs a system that is not 64-bit; any other
  // value passes. The box is shown except in automatic mode.
  if ((p.bitness == 1 && !system64) || (p.bitness == 2 && system64)) {
    refuse(localizedMessage(kMessageBitnessRefused), !switches().automaticMode);
  }
  // Tested after the bitness check, so a 64-bit product on 32-bit Windows gets the localized
  // refusal instead.
  if (run.redirectionFailed) fatalMessage(u"Wow64DisableWow64FsRedirection() failed");
  // Any bit shared by the running system's family mask and the project's excluded set refuses the
  // run, naming the system.
  if (OperatingSystemInfo::familyMask() & static_cast<uint32_t>(p.excludedSystems)) {
    std::u16string system = ansiToUtf16(OperatingSystemInfo::describe(0));
    refuse(formatText(localizedMessage(kMessageSystemExcluded), {system}), true);
  }
  // The skip bit wins over the single-instance bit: with both set, no mutex is made.
  if (p.firstOptionWord() & kFirstSkipInstanceGuard) return;
  if (!(p.firstOptionWord() & kFirstSingleInstance)) return;
  // Held until the process ends, so no second installer of this kind runs meanwhile.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, reinterpret_cast<const wchar_t*>(kSingleInstanceMutex));
  // A zero timeout only tests the mutex: WAIT_TIMEOUT means another process owns it, otherwise the
  // wait takes ownership. When creation fails, the check is passed over.
  if (mutex && WaitForSingleObject(mutex, 0) == WAIT_TIMEOUT) {
    tellUser(localizedMessage(kMessageAlreadyRunning), localizedMessage(kMessageErrorTitle),
             MB_OK | MB_ICONERROR, switches().silent);
    endRun(RunOutcome::Failed);
  }
}

void playStartSound() {
  const InstallProject& p = project();
  // No sound plays in automatic mode or when the project holds none.
  if (p.startSound.empty() || switches().automaticMode) return;
  // winmm is loaded by name only here, after the search path has been restricted.
  static HMODULE winmm = LoadLibraryW(L"winmm.dll");
  using PlaySoundFn = BOOL(WINAPI*)(LPCWSTR, HMODULE, DWORD);
  auto play = winmm ? reinterpret_cast<PlaySoundFn>(reinterpret_cast<void*>(GetProcAddress(winmm, "PlaySoundW")))
                    : nullptr;
  // SND_MEMORY plays the project's sound bytes directly and SND_ASYNC returns at once, so the
  // pages appear while the sound plays; SND_NODEFAULT keeps silence when the data cannot be
  // played.
  if (play) play(reinterpret_cast<LPCWSTR>(p.startSound.data()), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
}

// The RTF texts go to the page as they are; plain texts get their placeholders replaced.
std::string withPlaceholders(const std::string& text) {
  return replaceDocumentPlaceholders(text, {project().displayName, project().productDescription,
                                            ansiToUtf16(OperatingSystemInfo::describe(0))});
}

// A page's introduction message goes first, as UTF-16 text behind its byte-order mark.
std::string introductionText(int message) {
  std::u16string text = localizedMessage(message);
  if (text.empty()) return {};
  // Two bytes per code unit after the two-byte mark, so a four-character introduction gives 2 + 8
  // = 10 bytes.
  std::string bytes("\xFF\xFE", 2);
  bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  return bytes;
}

void showWizardPhase(const InstallerWindows& windows) {
  const InstallProject& p = project();
  InstallerPages& pages = installerPages();
  // The language page appears only when there are several languages and automatic mode is off. The
  // choice is applied before any localized text below is read.
  if (p.languages.size() != 1 && !switches().automaticMode) {
    size_t language = currentLanguage();
    if (pages.chooseLanguage(language) == PageResult::Cancel) cancelInstallation();
    selectLanguage(language);
    currentRun().languageIndex = language;
  }
  currentRun().titleText = localizedMessage(kMessageTitle);
  if (windows.bringBackgroundForward) windows.bringBackgroundForward();
  // Runs after the language is fixed, so refusals and the already-running message appear in the
  // chosen language.
  checkSystemRequirements();
  readExistingRegistration();
  playStartSound();
  // Shown when the first option word forces it, even in automatic mode; otherwise shown unless
  // automatic mode is on or the second word skips it.
  bool greeting = (p.firstOptionWord() & kFirstShowGreeting) ||
                  (!switches().automaticMode && !(p.secondOptionWord() & kSecondSkipGreeting));
  if (greeting && pages.greeting() == PageResult::Cancel) cancelInstallation();
  // The password page appears only when the project holds a password.
  if (!p.installPassword.empty() && pages.password(p.installPassword) == PageResult::Cancel) cancelInstallation();
  if (!switches().automaticMode) {
    // Licence texts come first, then readme texts. Each list starts with its introduction when
    // that message is not empty, followed by the documents for the current language, one per page,
    // and a cancel on any page ends the run.
    for (const auto& [introduction, texts, isLicence] :
         {std::tuple{kMessageLicenceIntro, &p.licenceTexts, true}, std::tuple{kMessageReadmeIntro, &p.readmeTexts, false}}) {
      std::vector<std::string> shown;
      if (std::string intro = introductionText(introduction); !intro.empty()) shown.push_back(intro);
      for (const std::string& text : documentTextsForLanguage(*texts, p.languages.size(), currentLanguage())) {
        shown.push_back(withPlaceholders(text));
      }
      for (const std::string& text : shown) {
        PageResult result = isLicence ? pages.licence(text) : pages.readme(text);
        if (result == PageResult::Cancel) cancelInstallation();
      }
    }
  }
  settleInstallationFolder();
  settleStartMenuFolder();
}

void createRestorePoint() {
  // Runs only with the product's restore-point flag; a failure is logged and the run goes on.
  if (!(project().productFlags2 & kFlags2RestorePoint)) return;
  statusMessage(kMessageRestorePoint);
  installLog().LogText("Creating restore point...");
  std::u16string reason;
  if (runRestorePoint().open(restorePointDescription(project().displayName, project().displayVersion), reason)) {
    // The commit is handed to the exit routine rather than made here.
    registerExitStep(ExitStep::CommitRestorePoint, [] { runRestorePoint().commit(); });
    installLog().LogText("OK\r\n");
  } else {
    installLog().LogWidePieces({u"FAILED\r\n", reason, u"\r\n"});
  }
}

void prepareFilesAndDeletions() {
  // In automatic mode the status messages change without waiting.
  unsigned delay = switches().automaticMode ? 0 : project().statusMessageDelay;
  statusMessage(kMessagePreparing);
  progress(kProgressAfterFirstBatches);
  preparePayload();
  statusWait(delay);
  statusMessage(kMessageChecking);
  progress(kProgressPayloadChecked);
  statusWait(delay);
  statusMessage(kMessageInstallingFiles);
  progress(kProgressBeforeDeletions);
  // Installation-phase deletions run after the payload is prepared and before any file is written.
  applyFileDeletions(DeletionPhase::Installation);
  progress(kProgressAfterDeletions);
}

}  // namespace

// Takes the text by value, expands its %Name% variables against the run's current folders and
// names, and returns the result. The same text can therefore expand differently before and after
// the wizard settles the folders.
std::u16string expandPathVariables(std::u16string text) {
  PathVariables variables(currentRun().paths);
  variables.expand(text);
  return text;
}

void cancelInstallation() {
  // The cancel notification goes out before the run ends as cancelled.
  sendNotification(NotificationEvent::Cancel, project().notification.cancelUrl);
  endRun(RunOutcome::Cancelled);
}

void runInstaller(const InstallerWindows& windows) {
  // Runs before anything else, so a malformed firewall line stops the installer before any window
  // opens or any change is made.
  checkFirewallLines();
  fillRunNames();
  if (windows.showBackground) windows.showBackground(project(), switches());
  // Runs before the wizard, so that checkSystemRequirements can report a failed switch.
  switchOffRedirectionFor64BitProduct();
  setNotificationVersion(project().displayVersion);
  sendNotification(NotificationEvent::Start, project().notification.startUrl);
  showWizardPhase(windows);

  if (windows.openProgress) windows.openProgress(project(), switches());
  sendNotification(NotificationEvent::Begin, project().notification.beginUrl);
  openInstallLog();
  // Installed only once the log is open, so a crash from here on can finish the log.
  setCrashLogWriter(finishLogAfterCrashOfRun);
  createRestorePoint();
  statusMessage(kMessageStarting);
  progress(kProgressInstallStart);
  createRunFolders();
  // Each archive file size is read as unsigned 32-bit and added to the 64-bit estimate; sizes 1000
  // and 2500 add 3500.
  for (int32_t size : currentArchiveHeader().fileSizes) currentRun().estimatedSize += static_cast<uint32_t>(size);
  // Clears the flag that fillRunNames set, before any phase reads it.
  if ((project().secondOptionWord() & kSecondNoRegistrationWhenPortable) && currentRun().paths.portable) {
    currentRun().createsUninstaller = false;
  }
  runBatchesBeforeFiles();
  prepareFilesAndDeletions();
  installFiles();
  placeUninstaller();
  createShortcuts();
  writeRegistryEntries();
  mergeRegistryFile();
  installAssociations();
  // Appends its records to the uninstall data, which is written at the end of the run, so it must
  // come before the run ends.
  installFirewallExceptions();
  finishInstallation();
  // Failures logged by the phases, together with the reboot flag, decide the final outcome.
  endRun(finishedRunOutcome(installLog().hasFailures(), currentRun().rebootRequired));
}

}  // namespace tessaron
