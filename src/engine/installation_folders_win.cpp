/*
 * Works out where an installation run puts its files and creates those folders.
 * readExistingRegistration fills the run from the product's uninstall registration, or from an
 * alternate key, and sets existingInstallation. settleInstallationFolder uses that flag to choose
 * between a registry-named folder, the existing installation's folder, and the override or default
 * folder. settleStartMenuFolder reads the settled installDir to detect a portable drive, so it has
 * to follow. createRunFolders then creates the folders and merges the older installation's
 * creation record into the run's uninstall data; all four share state through currentProject(),
 * currentRun() and currentSession().
 */
#include "engine/installation_folders_win.h"

#include <windows.h>

#include <algorithm>

#include "core/fatal.h"
#include "core/format_text.h"
#include "core/path_text.h"
#include "core/text.h"
#include "engine/component_registration_win.h"
#include "engine/install_run.h"
#include "engine/install_sequence_win.h"
#include "engine/installer_pages.h"
#include "engine/run_rules.h"
#include "format/option_bits.h"
#include "log/install_log_win.h"
#include "platform/file_system_win.h"
#include "platform/os_description.h"
#include "platform/os_info_win.h"
#include "platform/registry_key_win.h"
#include "platform/user_message_win.h"
#include "platform/win_text_win.h"
#include "scripting/path_variables_win.h"
#include "run/run_end_win.h"
#include "run/localized_message.h"
#include "run/session.h"
#include "run/setup_archive_win.h"
#include "uninstall/uninstall_data_file_win.h"
#include "uninstall/uninstall_start_texts.h"

namespace tessaron {
namespace {

// Message numbers of this step.
constexpr int kMessageTitle = 0;
constexpr int kMessageExistingTitle = 2;
constexpr int kMessageExistingFound = 7;
constexpr int kMessageNoUninstaller = 9;
constexpr int kMessageQuestionTitle = 20;
constexpr int kMessageEnsureNotRunning = 72;
constexpr int kMessageDowngradeRefused = 106;

bool silent() { return currentSession().switches.silent; }
bool automatic() { return currentSession().switches.automaticMode; }

// Falls back to the project's display name when message 0 is empty.
std::u16string titleText() {
  std::u16string title = localizedMessage(kMessageTitle);
  return title.empty() ? currentProject().displayName : title;
}

// The product's registration is written in the registry view the engine sees by default;
// the 64-bit view is also looked at so that a registration made by a 64-bit tool is found.
bool openExistingRegistration(RegKey& key) {
  // The second open runs only when the first fails, so the key is left on whichever view opened
  // first.
  std::u16string path = uninstallKeyPath(currentProject().uninstallName);
  return key.open(HKEY_LOCAL_MACHINE, path, kRegOpenOnly, kRegAccessRead) != RegOpenResult::Failed ||
         key.open(HKEY_LOCAL_MACHINE, path, kRegOpenOnly, kRegAccessRead | kRegView64) != RegOpenResult::Failed;
}

bool askYesNo(const std::u16string& text, const std::u16string& title) {
  return tellUser(text, title, MB_YESNO | MB_ICONQUESTION, silent(), IDYES) == IDYES;
}

// A false showBox hides the box just as silent mode does; the run then ends as Failed.
[[noreturn]] void refuse(const std::u16string& text, bool showBox) {
  tellUser(text, titleText(), MB_OK | MB_ICONERROR, silent() || !showBox);
  endRun(RunOutcome::Failed);
}

// Starts the older version's uninstaller so that it restarts this installer when done.
[[noreturn]] void uninstallOlderVersionFirst(RegKey& registration) {
  currentSession().switches.automaticMode = false;
  // The quiet uninstall command is preferred; UninstallString is read only when that value is
  // empty or missing.
  std::u16string command = registration.readWideText(u"QuietUninstallString", u"");
  if (command.empty()) command = registration.readWideText(u"UninstallString", u"");
  if (command.empty()) refuse(localizedMessage(kMessageNoUninstaller), true);
  // The uninstaller is started only when the user confirms the must-uninstall page; on Cancel the
  // run ends the same way without starting anything.
  if (installerPages().mustUninstall() == PageResult::Next) {
    // The stored uninstall command is combined with this installer's own command line so that the
    // installer can be started again afterwards.
    std::u16string commandLine = uninstallThenRestartCommand(command, fromWide(GetCommandLineW()));
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcessW needs a writable command-line buffer, which commandLine.data() gives;
    // char16_t and wchar_t are both 16 bits on Windows. A failed start is not reported.
    if (CreateProcessW(nullptr, reinterpret_cast<wchar_t*>(commandLine.data()), nullptr, nullptr, FALSE, 0,
                       nullptr, nullptr, &startup, &process)) {
      // The handles are closed at once because this run does not wait for the uninstaller.
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  }
  // This run installs nothing: the older version's uninstaller takes over.
  endRun(RunOutcome::Failed);
}

// The checks run in a fixed order: must-uninstall first, which ends the run, then the downgrade
// limit, then the run kind, then the confirmation questions.
void settleOverExistingInstallation() {
  const InstallProject& project = currentProject();
  InstallRun& run = currentRun();
  RegKey registration;
  openExistingRegistration(registration);
  if (mustUninstallFirst(project.firstOptionWord() & kFirstMustUninstallOlder, project.mustUninstallBelow,
                         run.paths.oldVersion)) {
    uninstallOlderVersionFirst(registration);
  }
  std::u16string limit = ansiToUtf16(registration.readText(u"NoDowngradeBelow", ""));
  if (refusedByDowngradeLimit(limit, project.displayVersion)) {
    // The refusal box is shown unless the run is automatic or silent.
    refuse(formatText(localizedMessage(kMessageDowngradeRefused), {limit}), !automatic());
  }
  run.runKind = decideRunKind(run.paths.oldVersion, project.displayVersion,
                              project.secondOptionWord() & kSecondCompareVersions);
  if (!automatic() && !(project.firstOptionWord() & kFirstNoConfirmation)) {
    // The message number is the run kind's own value, filled with the old folder, the old version
    // and the new version.
    std::u16string details = formatText(localizedMessage(static_cast<int>(run.runKind)),
                                        {run.oldInstallLocation, run.paths.oldVersion, project.displayVersion});
    std::u16string question = localizedMessage(kMessageExistingFound);
    // The details follow the question after a blank line, or stand alone when the question text is
    // empty.
    if (!details.empty()) question += (question.empty() ? u"" : u"\r\n\r\n") + details;
    if (!askYesNo(question, localizedMessage(kMessageExistingTitle))) cancelInstallation();
    if (!askYesNo(localizedMessage(kMessageEnsureNotRunning), localizedMessage(kMessageQuestionTitle))) {
      cancelInstallation();
    }
  }
  // Over an existing installation, its folder is used and no folder page is shown.
  run.paths.installDir = run.oldInstallLocation;
}

// The default or overridden folder as the run uses it: "<os>" replaced, path variables
// expanded, a relative folder placed in the programs folder of the product's bitness.
std::u16string completeDefaultFolder(std::u16string folder) {
  // "<master>" is returned untouched, skipping replacement and expansion.
  if (folder == u"<master>") return folder;
  folder = replaceAll(std::move(folder), u"<os>",
                      ansiToUtf16(OperatingSystemInfo::describe(kDescribeWithoutServicePack)));
  folder = expandPathVariables(std::move(folder));
  // A drive-letter path ("C:\...") or a UNC path ("\\server\...") is taken as absolute.
  if (folder.size() >= 2 && (folder[1] == u':' || (folder[0] == u'\\' && folder[1] == u'\\'))) return folder;
  // For example "Acme\App" with bitness 1 becomes the expanded %ProgramsDir64% joined with
  // "Acme\App".
  std::u16string programs = expandPathVariables(currentProject().bitness == 1 ? u"%ProgramsDir64%" : u"%ProgramsDir%");
  return joinPath(programs, folder);
}

// What this run created, and what the installation it replaces had created and added:
// folders that exist again only because that installation made them, and its PATH entry,
// stay the uninstaller's to remove after an upgrade or reinstall.
void carryOverCreationRecord(const InstallRun& run) {
  // The record starts from this run's own created folders; without an existing installation
  // nothing else is added.
  UninstallData& record = runUninstallData();
  record.createdFolders = run.createdInstallFolders;
  if (!run.existingInstallation) return;
  UninstallData previous;
  // If the older uninstall data cannot be loaded, the record keeps only this run's folders and no
  // PATH entry is carried over.
  if (!loadUninstallData(uninstallDataPath(run.paths.installDir, currentProject().uninstallSubdir), previous).ok()) {
    return;
  }
  for (const std::u16string& folder : previous.createdFolders) {
    bool known = false;
    for (const std::u16string& recorded : record.createdFolders) known = known || equalsIgnoreCase(recorded, folder);
    // An older folder is added only when it is not already listed, compared case-insensitively,
    // and still exists.
    if (!known && folderExists(folder)) record.createdFolders.push_back(folder);
  }
  // Longest path first: a subfolder's path is longer than its parent's, so subfolders come before
  // their parents; the stable sort keeps equal lengths in their order.
  std::stable_sort(record.createdFolders.begin(), record.createdFolders.end(),
                   [](const std::u16string& a, const std::u16string& b) { return a.size() > b.size(); });
  record.pathAddition = previous.pathAddition;
}

}  // namespace

void readExistingRegistration() {
  const InstallProject& project = currentProject();
  // Without the create-uninstaller option the run is left untouched and existingInstallation stays
  // as it was.
  if (!(project.firstOptionWord() & kFirstCreateUninstaller)) return;
  InstallRun& run = currentRun();
  RegKey registration;
  if (openExistingRegistration(registration)) {
    run.oldInstallLocation = registration.readWideText(u"InstallLocation", u"");
    run.paths.oldVersion = registration.readWideText(u"DisplayVersion", u"");
    run.existingSharedFiles = registration.readWideText(u"SharedFiles", u"");
    run.existingStartMenu = registration.readWideText(u"ProductStartMenu", u"");
  }
  // The alternate key is read only when the main registration gave no folder, and only its
  // InstallLocation is taken.
  if (run.oldInstallLocation.empty() && !project.alternateRegistrationKey.empty()) {
    RegKey alternate;
    if (alternate.openPath(std::string_view(project.alternateRegistrationKey), kRegOpenOnly, kRegAccessRead) !=
        RegOpenResult::Failed) {
      run.oldInstallLocation = alternate.readWideText(u"InstallLocation", u"");
    }
  }
  // A registration whose folder no longer exists counts as no existing installation.
  run.existingInstallation = !run.oldInstallLocation.empty() && folderExists(run.oldInstallLocation);
}

void settleInstallationFolder() {
  const InstallProject& project = currentProject();
  InstallRun& run = currentRun();
  // A registry-referenced default folder wins over every other rule, even over an existing
  // installation.
  if (std::optional<RegistryFolderReference> reference = registryFolderReference(project.defaultInstallDir)) {
    RegKey key;
    // Any root other than "HKLM" is read from HKEY_CURRENT_USER; only the 64-bit view is opened.
    HKEY root = reference->root == u"HKLM" ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    std::u16string folder;
    if (key.open(root, reference->keyPath, kRegOpenOnly, kRegAccessRead | kRegView64) != RegOpenResult::Failed) {
      folder = key.readWideText(reference->valueName, u"");
    }
    // An empty or unreadable value and a folder that does not exist are both fatal; no fallback
    // folder is tried.
    if (folder.empty()) {
      fatalMessage(formatText(u"Failed to obtain installation path from \"%s\"", {project.defaultInstallDir}));
    }
    if (!folderExists(folder)) {
      fatalMessage(formatText(u"Installation path \"%s\" obtained from \"%s\" does not exist.",
                              {folder, project.defaultInstallDir}));
    }
    run.paths.installDir = folder;
    return;
  }
  if ((project.firstOptionWord() & kFirstCreateUninstaller) && run.existingInstallation) {
    settleOverExistingInstallation();
    return;
  }
  const std::u16string& override = currentSession().switches.installDirOverride;
  // A command-line override replaces the project's default folder before completion.
  std::u16string folder = completeDefaultFolder(override.empty() ? project.defaultInstallDir : override);
  if (automatic()) {
    // An automatic run creates the folder now and records what it created; no page is shown.
    ensureFolder(folder, run.createdInstallFolders);
  } else if (project.firstOptionWord() & kFirstShowFolderPage) {
    // The folder page may change the folder in place; without the page flag the completed default
    // is used as is.
    if (installerPages().installFolder(folder) == PageResult::Cancel) cancelInstallation();
  }
  run.paths.installDir = folder;
}

void settleStartMenuFolder() {
  const InstallProject& project = currentProject();
  InstallRun& run = currentRun();
  const std::u16string& folder = run.paths.installDir;
  // Only drive-letter paths are tested; a UNC folder leaves portable unchanged. "D:\App" is tested
  // as "D:\".
  if (folder.size() >= 2 && folder[1] == u':') {
    std::string root = utf16ToAnsi(folder.substr(0, 2)) + "\\";
    run.paths.portable = isPortableDriveType(GetDriveTypeA(root.c_str()));
  }
  // An existing installation's Start-menu folder is reused without showing the page.
  if (run.existingInstallation && !run.existingStartMenu.empty()) {
    run.paths.startMenuFolder = run.existingStartMenu;
    return;
  }
  // Unlike the default folder, the OS description here uses flags 0.
  PlaceholderValues placeholders{project.displayName, project.productDescription,
                                 ansiToUtf16(OperatingSystemInfo::describe(0))};
  run.paths.startMenuFolder = replacePlaceholders(project.productStartMenu, placeholders);
  // The page is skipped on a portable drive when productFlags2 has its 0x800 bit set.
  bool pageWanted = (project.secondOptionWord() & kSecondShowStartMenuPage) &&
                    !(run.paths.portable && (project.productFlags2 & 0x800));
  if (!automatic() && pageWanted &&
      installerPages().startMenuFolder(run.paths.startMenuFolder) == PageResult::Cancel) {
    cancelInstallation();
  }
}

void createRunFolders() {
  const InstallProject& project = currentProject();
  InstallRun& run = currentRun();
  // The installation folder is created first so that createdInstallFolders is complete before
  // carryOverCreationRecord copies it.
  ensureFolder(run.paths.installDir, run.createdInstallFolders);
  grantFolderRights(run.paths.installDir);
  run.paths.uninstallSubfolder = project.uninstallSubdir;
  run.uninstallDir = joinPath(run.paths.installDir, project.uninstallSubdir);
  carryOverCreationRecord(run);
  auto logFolderFailure = [](std::u16string_view text, const std::u16string& folder) {
    // Reads the last error at the time of the call, so it has to be called right after the failed
    // ensureFolder.
    DWORD error = GetLastError();
    installLog().LogWidePieces({text, folder, u"\"\r\n", systemErrorText(error), u"\r\n\r\n"});
  };
  // With an empty uninstall subfolder no separate folder is made; uninstallDir then equals the
  // installation folder.
  if (!project.uninstallSubdir.empty() && !ensureFolder(run.uninstallDir)) {
    logFolderFailure(u"Failed to create uninstall data folder \"", run.uninstallDir);
  }
  // The shared folder is settled whether or not an uninstaller is made: shared files are
  // placed in it either way, and an empty one would put them in the drive's root.
  std::u16string shared;
  if (!project.portableSharedPath.empty() && run.paths.portable) {
    // A portable run with a portable shared path places shared files below the installation
    // folder.
    shared = joinPath(run.paths.installDir, expandPathVariables(project.portableSharedPath));
  } else {
    shared = expandPathVariables(project.sharedPath);
    bool absolute = shared.size() >= 2 && (shared[1] == u':' || (shared[0] == u'\\' && shared[1] == u'\\'));
    if (!shared.empty() && !absolute) {
      std::u16string base;
      // Base 1 is the all-users application data folder, 2 and 3 the 32-bit and 64-bit common
      // folders; any other value follows the product's bitness.
      switch (project.sharedFolderBase) {
        case 1: base = u"%AppDataAllDir%"; break;
        case 2: base = u"%CommonDir32%"; break;
        case 3: base = u"%CommonDir64%"; break;
        default: base = project.bitness == 1 ? u"%CommonDir64%" : u"%CommonDir%"; break;
      }
      shared = joinPath(expandPathVariables(base), shared);
    }
  }
  run.paths.sharedDir = shared;
  // An empty shared path creates nothing and grants no rights.
  if (!shared.empty() && !ensureFolder(shared)) logFolderFailure(u"Failed to create shared folder \"", shared);
  if (!shared.empty() && (project.secondOptionWord() & kSecondSharedFolderRights)) grantFolderRights(shared);
}

}  // namespace tessaron
