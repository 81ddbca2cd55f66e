// What the installation gave the shell: file associations, fonts and taskbar pins.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "core/path_text.h"
#include "core/text.h"
#include "platform/file_system_win.h"
#include "platform/os_info_win.h"
#include "platform/registry_paths_win.h"
#include "platform/user_message_win.h"
#include "platform/win_text_win.h"
#include "scripting/special_folders_win.h"
#include "run/localized_message.h"
#include "run/progress_positions.h"
#include "run/progress_report.h"
#include "uninstall/deferred_files_win.h"
#include "uninstall/uninstall_closing.h"
#include "uninstall/uninstall_record_lines.h"
#include "uninstall/uninstall_steps_win.h"

namespace tessaron {
namespace {

constexpr char16_t kFontsKeyNt[] = u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
constexpr char16_t kFontsKey9x[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Fonts";
// The shell extension that gives shortcuts their taskbar pin and unpin verbs.
constexpr char16_t kTaskbarPinHandlerKey[] = u"*\\shellex\\ContextMenuHandlers\\{90AA3A4E-1CBA-4233-B8BB-535773D48449}";

// Opens a key below HKEY_CLASSES_ROOT for reading and writing, never creating it.
bool openClassKey(RegKey& key, const std::u16string& path) {
  return key.open(HKEY_CLASSES_ROOT, path, kRegOpenOnly, kRegAccessReadWrite) != RegOpenResult::Failed;
}

// Puts back the default value that the backup value kept, and drops the backup. True when
// there was something to restore.
bool restoreDefault(const std::u16string& keyPath, const std::u16string& backupName) {
  RegKey key;
  if (!openClassKey(key, keyPath)) return false;
  std::u16string backup = key.readWideText(backupName, u"");
  if (isBlank(backup)) return false;
  key.writeWideText(u"", backup);
  key.deleteValue(backupName);
  return true;
}

// Restores the default value, or deletes it when nothing was kept. True when restored.
bool restoreOrClearDefault(const std::u16string& keyPath, const std::u16string& backupName) {
  if (restoreDefault(keyPath, backupName)) return true;
  RegKey key;
  if (openClassKey(key, keyPath)) key.deleteValue(std::u16string());
  return false;
}

void deleteClassKeyIfEmpty(const std::u16string& keyPath) {
  deleteTree(HKEY_CLASSES_ROOT, keyPath, kRegDeleteOnlyIfEmpty, 0);
}

bool hasSubkeys(const std::u16string& keyPath) {
  RegKey key;
  if (key.open(HKEY_CLASSES_ROOT, keyPath, kRegOpenOnly, kRegAccessRead) == RegOpenResult::Failed) return false;
  return key.subkeyCount() != 0;
}

void removeAssociation(const AssociationRecord& record, const std::u16string& backupName) {
  std::u16string extension = ansiToUtf16(record.extension);
  std::u16string progId = ansiToUtf16(record.progId);
  std::u16string verb = ansiToUtf16(record.verb);
  bool extensionRestored = restoreDefault(extension, backupName);

  if (equalsIgnoreCase(verb, u"open")) {
    std::u16string openWith = extension + u"\\OpenWithProgids";
    RegKey key;
    if (openClassKey(key, openWith)) key.deleteValue(progId);
    key.close();
    deleteClassKeyIfEmpty(openWith);
  }

  restoreDefault(progId, backupName);
  if (!record.icon.empty()) {
    std::u16string icon = progId + u"\\DefaultIcon";
    if (!restoreOrClearDefault(icon, backupName)) deleteClassKeyIfEmpty(icon);
  }
  std::u16string shell = progId + u"\\shell";
  std::u16string verbKey = shell + u"\\" + verb;
  bool restored = restoreOrClearDefault(shell, backupName);
  restored = restoreOrClearDefault(verbKey + u"\\command", backupName) || restored;
  if (!restored) deleteTree(HKEY_CLASSES_ROOT, verbKey, 0, 0);
  deleteClassKeyIfEmpty(shell);

  if (!hasSubkeys(progId)) deleteTree(HKEY_CLASSES_ROOT, progId, 0, 0);
  if (!extensionRestored) deleteTree(HKEY_CLASSES_ROOT, extension, 0, 0);
}

bool isNtFamily() { return OperatingSystemInfo::get().platformId == VER_PLATFORM_WIN32_NT; }

bool shellOffersTaskbarVerbs() {
  return keyExists(HKEY_CLASSES_ROOT, kTaskbarPinHandlerKey, kRegExistsForReading);
}

}  // namespace

void removeAssociations(UninstallRun& run) {
  beginStage(run, kUninstallMessageAssociations, kProgressUninstallAssociations);
  std::u16string backupName = associationBackupValueName(run.settings.displayName);
  for (const AssociationRecord& record : run.data.associations) {
    if (isBlank(ansiToUtf16(record.extension)) || isBlank(ansiToUtf16(record.progId))) continue;
    removeAssociation(record, backupName);
  }
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

void removeFonts(UninstallRun& run, RegKey& registration) {
  beginStage(run, kUninstallMessageFonts, kProgressUninstallFonts);
  bool handledAny = false;
  for (const ProductFont& font : readProductFonts(run.settings.productFonts, ansiToUtf16)) {
    if (!run.silent && run.settings.has(kUninstallAskPerFont)) {
      std::u16string question = removalQuestionText(localizedMessage(kUninstallMessageFontBefore), font.title,
                                                    localizedMessage(kUninstallMessageFontAfter));
      if (tellUser(question, localizedMessage(kUninstallMessageTitle), MB_YESNO | MB_ICONQUESTION, false) == IDNO) {
        continue;
      }
    }
    RegKey fonts;
    if (fonts.open(HKEY_LOCAL_MACHINE, std::u16string(isNtFamily() ? kFontsKeyNt : kFontsKey9x), kRegOpenOnly,
                   kRegAccessReadWrite) != RegOpenResult::Failed) {
      fonts.deleteValue(font.title);
    }
    std::u16string file = joinPath(fontDir(), lastPathComponent(font.file));
    RemoveFontResourceW(wide(file));
    removeFile(file, kRemoveMissingIsDone);
    handledAny = true;
  }
  registration.deleteValue(std::u16string(kProductFontsValue));
  if (handledAny) PostMessageW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
}

void unpinTaskbarShortcuts(const UninstallRun& run) {
  bool unpinning = shellOffersTaskbarVerbs();
  for (const std::string& line : run.data.items.lines()) {
    if (!unpinning || !isPinnedShortcutLine(line)) continue;
    std::optional<UninstallItem> item = readItemLine(line, ansiToUtf16);
    if (!item || item->kind != UninstallItemKind::File || !fileExists(item->path)) continue;
    ShellExecuteW(nullptr, L"taskbarunpin", wide(item->path), nullptr, nullptr, SW_HIDE);
  }
  if (!run.silent) statusWait(kUninstallStageMilliseconds);
}

}  // namespace tessaron
