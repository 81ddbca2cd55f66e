/*
 * Writes the project's file associations under the classes root, one verb at a time, for each
 * association that matches the run's language. The extension key's default is pointed at the
 * ProgId that decideProgId picks. The ProgId key then gets its description, icon, default verb,
 * verb label and command. Every default value goes through setDefault, so a value it overwrites is
 * kept first in the product's backup value. Each verb that reaches the ProgId step adds one record
 * line to the uninstall data. A command that could not be set adds a failure to the log.
 */
#include "engine/file_associations_win.h"

#include <windows.h>
#include <shlobj.h>

#include "core/format_text.h"
#include "core/path_text.h"
#include "core/text.h"
#include "format/file_association_rules.h"
#include "engine/install_run.h"
#include "engine/install_sequence_win.h"
#include "engine/target_path.h"
#include "log/install_log_win.h"
#include "platform/registry_key_win.h"
#include "run/session.h"
#include "run/setup_archive_win.h"
#include "uninstall/uninstall_record_lines.h"

namespace tessaron {
namespace {

constexpr uint32_t kFlags2NoAssociationsOnRemovable = 0x20000;

const InstallProject& project() { return currentProject(); }

class Associations {
 public:
  // The backup value's name comes from the product's display name, so every key this product
  // touches uses the same name.
  Associations() : backupName_(associationBackupValueName(project().displayName)) {}

  void install(const FileAssociation& association) {
    std::u16string extension = associationExtension(cp1252ToUtf16(association.extension));
    // An extension that associationExtension turns into an empty name installs no verb.
    if (extension.empty()) return;
    for (const std::u16string& verb : associationVerbs(cp1252ToUtf16(association.verbs))) {
      installVerb(association, extension, verb);
    }
  }

 private:
  // Sets the key's default value to `text`, keeping what it held in the backup value first.
  bool setDefault(RegKey& key, const std::u16string& text) {
    std::u16string current = key.readWideText(u"", u"");
    DefaultValueWrite plan = planDefaultValueWrite(current, text, key.valueExists(backupName_));
    // When planDefaultValueWrite asks for no write, the value stays as it is and the call counts
    // as a success.
    if (!plan.write) return true;
    // The backup is written before the new value, so the old value is already kept if the second
    // write fails.
    if (plan.backup) key.writeWideText(backupName_, *plan.backup);
    return key.writeWideText(u"", text);
  }

  bool openClass(RegKey& key, const std::u16string& path, bool create) {
    // Without `create` the key must already exist. With it, a missing key is created.
    return key.open(HKEY_CLASSES_ROOT, path, create ? 0 : kRegOpenOnly, kRegAccessReadWrite) != RegOpenResult::Failed;
  }

  void installVerb(const FileAssociation& association, const std::u16string& extension, const std::u16string& verb) {
    std::u16string progIdField = cp1252ToUtf16(association.progId);
    bool derived = isDerivedProgId(progIdField);
    bool bang = !progIdField.empty() && progIdField[0] == u'!';
    bool succeeded = false;
    bool extensionDefaultSet = false;
    std::u16string command = expandPathVariables(cp1252ToUtf16(association.command));
    std::u16string icon;
    if (!association.icon.empty()) {
      icon = resolveAgainst(currentRun().paths.installDir, expandPathVariables(cp1252ToUtf16(association.icon)));
    }

    RegKey extensionKey;
    ProgIdDecision decision;
    // A derived ProgId not marked with '!' may only use an existing extension key. If that key
    // cannot be opened, the verb is logged as failed and gets no record line. Any other ProgId
    // goes on with the text as written when the open fails.
    if (!openClass(extensionKey, extension, !derived || bang)) {
      if (derived) {
        installLog().LogFormat(u"Association failed/key inaccessible:  \"%s\".\r\n\r\n", {extension});
        return;
      }
      decision.progId = progIdField;
    } else {
      decision = decideProgId(progIdField, association.mode, extensionKey.readWideText(u"", u""));
      if (decision.outcome == ProgIdOutcome::NoLabel) {
        installLog().LogFormat(u"Association failed/no label:  \"%s\".\r\n\r\n", {extension});
        return;
      }
      if (decision.writesExtensionDefault) extensionDefaultSet = setDefault(extensionKey, decision.progId);
      // When listsInOpenWith allows it, the ProgId is added as an empty value under
      // OpenWithProgids. That listing is logged with the command.
      if (listsInOpenWith(decision, association.mode, verb)) {
        RegKey openWith;
        if (openWith.open(extensionKey.handle(), u"OpenWithProgids", 0, kRegAccessReadWrite) != RegOpenResult::Failed) {
          openWith.writeWideText(decision.progId, u"");
          installLog().LogWidePieces({extension, u" Open With ", command, u"\r\n"});
        }
      }
    }

    RegKey progIdKey;
    if (!decision.progId.empty() && openClass(progIdKey, decision.progId, true)) {
      std::u16string description = cp1252ToUtf16(association.description);
      // The description is only written for a ProgId that is not derived, and only when it is not
      // blank.
      if (!decision.derived && !isBlank(description)) setDefault(progIdKey, description);
      if (!icon.empty()) {
        RegKey iconKey;
        if (iconKey.open(progIdKey.handle(), u"DefaultIcon", 0, kRegAccessReadWrite) != RegOpenResult::Failed) {
          setDefault(iconKey, icon);
        }
      }
      RegKey shell;
      if (shell.open(progIdKey.handle(), u"shell", 0, kRegAccessReadWrite) != RegOpenResult::Failed) {
        // Only the default-verb mode makes this verb the default of the shell key.
        if (association.mode == kAssociationDefaultVerb) setDefault(shell, verb);
        RegKey verbKey;
        if (verbKey.open(shell.handle(), verb, 0, kRegAccessReadWrite) != RegOpenResult::Failed) {
          setDefault(verbKey, cp1252ToUtf16(association.verbLabel));
          RegKey commandKey;
          if (commandKey.open(verbKey.handle(), u"command", 0, kRegAccessReadWrite) != RegOpenResult::Failed) {
            // Success of the whole verb rests on the command's default value alone. A failed label
            // or icon write does not count.
            succeeded = setDefault(commandKey, command);
          }
        }
      }
    }

    // The record line is added whatever the outcome, after every write for this verb has been
    // tried.
    runUninstallData().associationText += utf16ToCp1252(associationRecordLine(extension, decision.progId, verb, icon));
    if (!succeeded) {
      installLog().addFailureText(formatText(u"Failed to associate file type:  \"%s\".\r\n\r\n", {extension}));
    } else if (extensionDefaultSet) {
      installLog().LogFormat(u"Associated %s with %s (verb=%s)\r\n", {extension, command, verb});
    }
  }

  std::u16string backupName_;
};

bool appliesToLanguage(const FileAssociation& association) {
  if (association.language.empty()) return true;
  size_t language = currentRun().languageIndex;
  // An association with a language applies only when the run's language index names that same
  // language. An index past the project's list matches nothing.
  return language < project().languages.size() && project().languages[language] == association.language;
}

}  // namespace

void installAssociations() {
  // The removable-media flag and an empty association list both return before any work, so the
  // shell is not notified in either case.
  if ((project().productFlags2 & kFlags2NoAssociationsOnRemovable) && currentRun().paths.portable) return;
  if (project().fileAssociations.empty()) return;
  // An exception from any association ends the loop and is logged as one failure. The shell is
  // still told that associations changed.
  try {
    Associations associations;
    for (const FileAssociation& association : project().fileAssociations) {
      if (appliesToLanguage(association)) associations.install(association);
    }
  } catch (...) {
    installLog().addFailureText(u"Crashed while installing associations.\r\n");
  }
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

}  // namespace tessaron
