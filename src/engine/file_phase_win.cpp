/*
 * Walks the payload's file items in stored order. Each item is begun from the archive, given a
 * target path from its kind and destination, judged by the overwrite rules, and written only when
 * they allow. Its outcome is recorded in the uninstall data (files and folders to remove) and in
 * the one FilePhaseResults that later phases read: shared files, COM servers, type libraries,
 * driver packages, shortcuts and the set of paths written. The target folders are worked out once,
 * before the loop. After the loop, a font change is announced, pending deletions of written files
 * are dropped and components are registered, in that order.
 */
#include "engine/file_phase_win.h"

#include <windows.h>
#include <shlobj.h>

#include "core/format_text.h"
#include "core/path_text.h"
#include "core/text.h"
#include "engine/component_registration_win.h"
#include "engine/component_texts.h"
#include "engine/earlier_installation_win.h"
#include "engine/file_writer_win.h"
#include "engine/install_run.h"
#include "engine/install_sequence_win.h"
#include "engine/overwrite_rules.h"
#include "run/progress_positions.h"
#include "run/progress_report.h"
#include "engine/target_path.h"
#include "format/file_entry.h"
#include "format/option_bits.h"
#include "log/install_log_win.h"
#include "platform/file_system_win.h"
#include "platform/file_version_win.h"
#include "platform/os_info_win.h"
#include "platform/registry_key_win.h"
#include "platform/win_text_win.h"
#include "run/fatal_reporting_win.h"
#include "run/localized_message.h"
#include "run/setup_archive_win.h"
#include "uninstall/deferred_files_win.h"

namespace tessaron {
namespace {

constexpr int kMessageCannotCreateFolder = 25;
constexpr int kMessageInstallingFiles = 54;
constexpr char kHiddenNameMarker[] = "b/0@+";  // a stored name that never shows its path

// Three sources are tried in turn: the shell's fonts folder, then the Fonts value under the
// current user's Shell Folders key, then the Fonts subfolder of the Windows folder.
std::u16string fontsFolder() {
  wchar_t buffer[MAX_PATH];
  if (SHGetFolderPathW(nullptr, CSIDL_FONTS, nullptr, SHGFP_TYPE_CURRENT, buffer) == S_OK) return fromWide(buffer);
  RegKey key;
  if (key.open(HKEY_CURRENT_USER, std::u16string(u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"),
               kRegOpenOnly, kRegAccessRead) != RegOpenResult::Failed) {
    std::u16string fonts = key.readWideText(u"Fonts", u"");
    if (!fonts.empty()) return fonts;
  }
  UINT length = GetWindowsDirectoryW(buffer, MAX_PATH);
  return joinPath(fromWide(buffer, length), u"Fonts");
}

std::u16string systemFolder() {
  wchar_t buffer[MAX_PATH];
  UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
  // A length of 0 means failure, and MAX_PATH or more means the buffer was too small. Either falls
  // back to the Windows folder plus System32 on NT, or System otherwise.
  if (length > 0 && length < MAX_PATH) return fromWide(buffer, length);
  length = GetWindowsDirectoryW(buffer, MAX_PATH);
  bool nt = OperatingSystemInfo::get().platformId == VER_PLATFORM_WIN32_NT;
  return joinPath(fromWide(buffer, length), nt ? u"System32" : u"System");
}

TargetFolders targetFolders() {
  const InstallRun& run = currentRun();
  TargetFolders folders;
  folders.installFolder = run.paths.installDir;
  folders.sharedFolder = run.paths.sharedDir;
  folders.uninstallDataFolder = run.uninstallDir;
  folders.fontsFolder = fontsFolder();
  folders.systemFolder = systemFolder();
  // This is set only for a removable installation whose project names a portable shared path.
  folders.removableWithSharedSubfolder = run.paths.portable && !currentProject().portableSharedPath.empty();
  return folders;
}

// Only A to Z are lowered, on the ANSI form of the path, so every key of installedFiles is built
// the same way.
std::string lowerAsciiAnsi(const std::u16string& path) {
  std::string text = utf16ToAnsi(path);
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Returns the local calendar time of the last write, the form compareFileTimes works on. It gives
// nullopt when reading the attributes or either conversion fails.
std::optional<StoredTime> lastWriteTime(const std::u16string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wide(path), GetFileExInfoStandard, &data)) return std::nullopt;
  FILETIME local;
  SYSTEMTIME time;
  if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &time)) {
    return std::nullopt;
  }
  return StoredTime{time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
}

bool isKind(const FileEntry& entry, DestinationKind kind) {
  return entry.destinationKind == static_cast<uint32_t>(kind);
}

// The existing file's version is read for the overwrite rules only for these four kinds.
bool isVersionedKind(const FileEntry& entry) {
  return isKind(entry, DestinationKind::SystemFolder) || isKind(entry, DestinationKind::SystemComServer) ||
         isKind(entry, DestinationKind::SystemTypeLibrary) || isKind(entry, DestinationKind::InstallFolderVersioned);
}

// Shared files are counted, and COM servers and type libraries registered, whether or not
// the overwrite rules then write them: an existing copy of the same file serves as well.
void queueForRegistration(const FileEntry& entry, const std::u16string& target, FilePhaseResults& results) {
  bool kept = entry.flags & kFileKeepOnUninstall;
  // A shared file is queued as its target path followed by the marker that sharedFileMarker
  // returns, and only when it returns one.
  if (std::optional<std::u16string> marker = sharedFileMarker(entry.destinationKind, kept, currentRun().paths.portable)) {
    results.sharedFiles.push_back(target + *marker);
  }
  if (isKind(entry, DestinationKind::SystemComServer)) results.comServers.push_back(target);
  if (isKind(entry, DestinationKind::SystemTypeLibrary)) results.typeLibraries.push_back(target);
}

// Gathers what decideOverwrite needs. The new version text is taken from the entry's label. An
// existing target counts only when it is not a folder; it then gives its last write time and, for
// versioned kinds, its normalized version (from empty text when the file has none).
OverwriteFacts overwriteFacts(const FileEntry& entry, const std::u16string& target) {
  OverwriteFacts facts;
  facts.targetPath = target;
  facts.destinationKind = entry.destinationKind;
  facts.overwriteMode = overwriteMode(entry.flags);
  facts.keepOnUninstall = entry.flags & kFileKeepOnUninstall;
  facts.installFolderOnRemovableMedia = currentRun().paths.portable;
  facts.newTime = entry.modifiedTime;
  facts.newVersion = ansiToUtf16(entry.label);
  DWORD attributes = GetFileAttributesW(wide(target));
  facts.targetExists = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  if (facts.targetExists) {
    facts.existingTime = lastWriteTime(target);
    if (isVersionedKind(entry)) {
      facts.existingVersion = normalizedFileVersion(fileVersionString(target).value_or(u""));
    }
  }
  return facts;
}

// Creates the item's folder below the installation folder; false (reported) when it cannot.
bool ensureParentFolder(const FileEntry& entry, const std::u16string& target) {
  std::u16string parent = parentFolderOf(target);
  // A target with no parent, or one directly in the installation folder, needs no folder created.
  if (parent.empty() || equalsIgnoreCase(parent, currentRun().paths.installDir)) return true;
  if (!ensureFolder(parent)) {
    // The error is read right after the failed create, before fileExists can overwrite it. The
    // reason text tells a file of the same name apart from a system error.
    DWORD error = GetLastError();
    std::u16string reason = fileExists(parent) ? u"Cannot create directory because there is a file with the same name."
                                               : systemErrorText(error);
    installLog().addFailureText(formatText(u"%s %s\r\n%s\r\n\r\nNot installed: %s\r\n\r\n",
                                           {localizedMessage(kMessageCannotCreateFolder), parent, reason, target}));
    return false;
  }
  bool kept = entry.flags & kFileKeepOnUninstall;
  uint32_t kind = entry.destinationKind;
  // The folder is recorded for removal only for an item that is not kept, and only when its kind
  // is removed on uninstall or it lies in the shared folder.
  if (!kept && (isRemovedOnUninstall(kind, currentRun().paths.portable) || isKind(entry, DestinationKind::SharedFolder))) {
    runUninstallData().items.recordItemWide(parent, UninstallItemKind::Folder);
  }
  return true;
}

// Installs the begun item; its content is read only when it is written (otherwise the next
// item's start checks and skips it).
void installOne(const FileEntry& entry, const TargetFolders& folders, FilePhaseResults& results) {
  if (!isKnownDestinationKind(entry.destinationKind)) reportCorruptInstaller(CorruptCode::UnknownDestinationKind);
  uint32_t kind = entry.destinationKind;
  bool kept = entry.flags & kFileKeepOnUninstall;
  bool toUninstallFolder = entry.flags & kFileToUninstallDataFolder;
  bool removable = currentRun().paths.portable;
  UninstallItems& uninstallItems = runUninstallData().items;

  std::u16string storedName = fromMarkedText(entry.name, ansiToUtf16);
  FileTarget target = fileTarget(storedName, entry.destination, expandPathVariables(entry.destination), kind,
                                 toUninstallFolder, folders);

  // A project-wide option, or the marker name, shows the generic installing message instead of the
  // target path.
  bool hideName = (currentProject().secondOptionWord() & kSecondHideFileNames) || entry.name == kHiddenNameMarker;
  if (hideName) statusMessage(kMessageInstallingFiles);
  else statusText(target.path);
  // This runs before the overwrite decision, so even an item that is then skipped is counted and
  // registered.
  queueForRegistration(entry, target.path, results);

  OverwriteDecision decision = decideOverwrite(overwriteFacts(entry, target.path));
  if (!decision.logLine.empty()) installLog().LogWide(decision.logLine);
  // A file left as it was found is the product's to remove only when the product put it
  // there before; otherwise it belongs to the user or to another product.
  // (Every skip that would record the target found it present.)
  if (decision.recordSkippedTarget && earlierInstallationRecorded(target.path)) {
    uninstallItems.recordItemWide(target.path, UninstallItemKind::File);
  }
  // A skipped item gets no shortcut, no folder, no file record and no registration past this
  // point.
  if (!decision.write) return;

  bool startup = isKind(entry, DestinationKind::InstallFolderStartup);
  // Shortcuts are collected for install-folder items with a shortcut icon flag, and always for
  // startup items. Only items that are about to be written reach this point.
  if ((isKind(entry, DestinationKind::InstallFolder) && hasShortcutIcon(entry.flags)) || startup) {
    results.shortcuts.push_back(ShortcutRecord{(entry.flags & kFileDesktopShortcut) != 0,
                                               (entry.flags & kFileStartMenuShortcut) != 0, startup, kept,
                                               target.path, entry.label, entry.shortcutIcon,
                                               entry.shortcutArguments, entry.shortcutWorkingDir});
  }
  // When the parent folder cannot be created, the item is neither recorded as a file nor written.
  if (target.createsParentFolder && !ensureParentFolder(entry, target.path)) return;
  // The file is recorded for removal before the write is tried.
  if (!kept && isRemovedOnUninstall(kind, removable)) uninstallItems.recordItemWide(target.path, UninstallItemKind::File);

  // The content is pulled from the archive only inside writeInstalledFile. existedBefore lets that
  // call fall back to a replacement at reboot when the file is in use.
  WriteRequest request{target.path, [](const ContentSink& sink) { readNextFileContent(sink); }, entry.modifiedTime,
                       entry.attributes, decision.existedBefore};
  FileWriteOutcome outcome = writeInstalledFile(request);
  if (outcome == FileWriteOutcome::Written && (currentProject().firstOptionWord() & kFirstLogEveryFile)) {
    installLog().LogWidePieces({lastPathComponent(target.fileName), u" >>> ", target.path, u"\r\n"});
  }
  if (outcome == FileWriteOutcome::Failed) return;
  bool applet = isKind(entry, DestinationKind::ControlPanelApplet);
  // A write deferred to reboot still registers a control-panel applet and nothing else. Fonts,
  // driver packages and MSI packages follow only a completed write.
  if (outcome == FileWriteOutcome::DeferredToReboot && !applet) return;
  if (isKind(entry, DestinationKind::FontsFolder)) registerFont(entry, target.path);
  if (isKind(entry, DestinationKind::DriverPackage)) results.driverPackages.push_back(target.path);
  if (isKind(entry, DestinationKind::MsiPackage)) installMsiPackage(entry, target.path);
  if (applet) registerControlPanelApplet(entry, target.path);
  // Only files that this run actually wrote enter installedFiles.
  if (outcome == FileWriteOutcome::Written) results.installedFiles.insert(lowerAsciiAnsi(target.path));
}

}  // namespace

FilePhaseResults& filePhaseResults() {
  // This is one instance for the process, filled by installFiles and read by the phases after it.
  static FilePhaseResults results;
  return results;
}

void installFiles() {
  FilePhaseResults& results = filePhaseResults();
  const TargetFolders folders = targetFolders();
  const size_t count = currentArchiveHeader().fileSizes.size();
  // The header's file count only scales the progress bar. The loop ends when beginNextFile finds
  // no further item.
  for (size_t i = 0;; ++i) {
    progress(fileProgressPosition(i, count));
    pumpProgressMessages();
    FileEntry entry;
    if (!beginNextFile(entry)) break;
    // Every item's content size is added, including the sizes of items that are then skipped.
    results.payloadFileBytes += uint64_t(nextFileContentSize());
    installOne(entry, folders, results);
  }
  progress(kProgressFilesDone);
  statusMessage(kMessageInstallingFiles);
  // The broadcast waits at most 1000 ms and does not wait on windows that are hung.
  if (results.fontInstalled) SendMessageTimeoutW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 1000, nullptr);
  // Files written by this run are dropped from the pending deletions before components are
  // registered.
  forgetPendingDeletions(results.installedFiles, true);
  registerComponents();
}

}  // namespace tessaron
