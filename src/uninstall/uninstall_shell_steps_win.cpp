// What the installation gave the shell: file associations, fonts and taskbar pins.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <optional>

#include "core/path_text.h"
#include "format/file_association_rules.h"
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

// Undoes what the installation did to a key's default value, as its backup value tells: the
// text it held is put back, or the value the product made is deleted; without a backup the
// product never changed it and it stays. `ownText` guards a value the product can name.
void undoDefault(const std::u16string& keyPath, const std::u16string& backupName,
                 std::optional<std::u16string_view> ownText = std::nullopt) {
  RegKey key;
  if (!openClassKey(key, keyPath)) return;
  std::optional<std::u16string> backup;
  if (key.valueExists(backupName)) backup = key.readWideText(backupName, u"");
  std::optional<std::u16string_view> kept;
  if (backup) kept = *backup;
  switch (planDefaultValueUndo(kept, key.readWideText(u"", u""), ownText)) {
    case DefaultValueUndo::Leave: return;
    case DefaultValueUndo::Restore: key.writeWideText(u"", *backup); break;
    case DefaultValueUndo::Delete: key.deleteValue(std::u16string()); break;
    case DefaultValueUndo::DropBackupOnly: break;
  }
  key.deleteValue(backupName);
}

void deleteClassKeyIfEmpty(const std::u16string& keyPath) {
  deleteTree(HKEY_CLASSES_ROOT, keyPath, kRegDeleteOnlyIfEmpty, 0);
}

bool classKeyExists(const std::u16string& keyPath) {
  RegKey key;
  return key.open(HKEY_CLASSES_ROOT, keyPath, kRegOpenOnly, kRegAccessRead) != RegOpenResult::Failed;
}

// Only what the record names is touched, and a key goes only once it is empty: another
// program's verbs, ProgId and "Open with" entries stay whatever the product did beside them.
void removeAssociation(const AssociationRecord& record, const std::u16string& backupName) {
  std::u16string extension = ansiToUtf16(record.extension);
  std::u16string progId = ansiToUtf16(record.progId);
  std::u16string verb = ansiToUtf16(record.verb);
  undoDefault(extension, backupName, progId);

  undoDefault(progId, backupName);
  if (!record.icon.empty()) {
    std::u16string icon = progId + u"\\DefaultIcon";
    undoDefault(icon, backupName);
    deleteClassKeyIfEmpty(icon);
  }
  std::u16string shell = progId + u"\\shell";
  std::u16string verbKey = shell + u"\\" + verb;
  undoDefault(shell, backupName);
  undoDefault(verbKey + u"\\command", backupName);
  deleteClassKeyIfEmpty(verbKey + u"\\command");
  undoDefault(verbKey, backupName);
  deleteClassKeyIfEmpty(verbKey);
  deleteClassKeyIfEmpty(shell);
  deleteClassKeyIfEmpty(progId);

  // The "Open with" entry names the product's own ProgId; it goes with that ProgId.
  if (!classKeyExists(progId)) {
    std::u16string openWith = extension + u"\\OpenWithProgids";
    RegKey key;
    if (openClassKey(key, openWith)) key.deleteValue(progId);
    key.close();
    deleteClassKeyIfEmpty(openWith);
  }
  deleteClassKeyIfEmpty(extension);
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
