/*
 * Carries out conditional deletion orders for one phase. applyFileDeletions decodes and resolves
 * each order's pattern, lists the files with matchingFiles, and tests each one against the order's
 * condition with facts from factsOf. Files that pass go to deleteMatchingFile, which falls back to
 * registration at the next start through removeFile when the order's flags allow it. The orders
 * that failed, and those of the other phase, are returned for the caller to keep. Logging happens
 * only in the installation phase.
 */
#include "uninstall/conditional_deletions_win.h"

#include <windows.h>

#include "core/format_text.h"
#include "core/path_text.h"
#include "core/text.h"
#include "log/install_log_win.h"
#include "platform/file_version_win.h"
#include "platform/win_text_win.h"
#include "run/fatal_reporting_win.h"
#include "uninstall/deferred_files_win.h"
#include "uninstall/deferred_texts.h"

namespace tessaron {
namespace {

// The files a pattern names: wildcards in its last component, folders left out.
std::vector<std::u16string> matchingFiles(const std::u16string& pattern) {
  std::vector<std::u16string> files;
  // cFileName holds only the bare name, so each hit is joined back onto the pattern's folder.
  std::u16string folder = parentFolderOf(pattern);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(wide(pattern), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    // Skipping directories also drops the "." and ".." entries a wildcard can return.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(joinPath(folder, fromWide(found.cFileName)));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return files;
}

FileFacts factsOf(const std::u16string& path, uint8_t condition) {
  FileFacts facts;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (GetFileAttributesExW(wide(path), GetFileExInfoStandard, &data)) {
    // The size is built from its two 32-bit halves: high 1 and low 5 give 4294967301. If the
    // attributes cannot be read, size keeps its FileFacts default.
    facts.size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }
  // The version resource is read only for conditions 1 to 3, the version comparisons, because size
  // conditions do not need it.
  if (condition >= 1 && condition <= 3) facts.version = fixedFileVersion(path);
  return facts;
}

// Deletes one matching file by the order's rules; false when it counts as a failure.
bool deleteMatchingFile(const std::u16string& path, const ConditionalDeletion& order, bool atInstallation,
                        const FileDeletionContext& context) {
  DWORD attributes = GetFileAttributesW(wide(path));
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // Read-only, hidden and system attributes are cleared first, because DeleteFileW refuses a
    // read-only file.
    SetFileAttributesW(wide(path), attributes & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  }
  DWORD error = 0;
  // With kDeleteOnlyAtReboot no immediate attempt is made, so error stays 0 and the reboot log
  // line carries no reason.
  if (!(order.phaseFlags & kDeleteOnlyAtReboot)) {
    if (DeleteFileW(wide(path))) {
      if (atInstallation) installLog().LogFormat(u"Deleted file: %s\r\n", {path});
      return true;
    }
    error = GetLastError();
  }
  if (order.phaseFlags & (kDeleteOnlyAtReboot | kDeleteAtRebootOnFailure)) {
    std::u16string reason = (order.phaseFlags & kDeleteOnlyAtReboot) ? u"" : systemErrorText(error);
    if (atInstallation) {
      installLog().LogFormat(u"File \"%s\" will be deleted after rebooting%s%s\r\n",
                             {path, std::u16string(reason.empty() ? u"" : u": "), reason});
    }
    // Registration counts as success, and context.rebootRegistered is told so the caller knows a
    // restart is pending.
    if (removeFile(path, kRemoveAtReboot)) {
      if (context.rebootRegistered) context.rebootRegistered();
      return true;
    }
    if (atInstallation) {
      installLog().addFailureText(
          formatText(u"Failed to register \"%s\" for deletion: %s\r\n", {path, systemErrorText(GetLastError())}));
    }
    return false;
  }
  // Without either reboot flag, an immediate failure is final.
  if (atInstallation) installLog().LogFormat(u"Failed to delete file \"%s\": %s\r\n", {path, systemErrorText(error)});
  return false;
}

}  // namespace

std::vector<ConditionalDeletion> applyFileDeletions(const std::vector<ConditionalDeletion>& orders,
                                                    DeletionPhase phase, const FileDeletionContext& context) {
  const bool atInstallation = phase == DeletionPhase::Installation;
  // The phase's enum value doubles as its bit in phaseFlags: 4 for installation, 8 for
  // uninstallation.
  const uint8_t phaseBit = static_cast<uint8_t>(phase);
  std::vector<ConditionalDeletion> unfinished;
  bool deletedAny = false;
  for (const ConditionalDeletion& order : orders) {
    bool failed = false;
    if (order.phaseFlags & phaseBit) {
      std::u16string pattern = fromMarkedText(order.pattern, ansiToUtf16);
      if (context.resolvePattern) pattern = context.resolvePattern(pattern);
      // Kinds 1 to 3 are the version comparisons, whose condition text must parse as a dotted
      // version.
      bool versionCondition = order.kind >= 1 && order.kind <= 3;
      bool damagedVersion = versionCondition && !isParsableDeletionVersion(order.text);
      // The uninstaller has removed files by now: an order it cannot read is skipped, so that
      // the run still rewrites Uninstall.DAT and the registration and the product stays
      // removable. It is not kept either, since no later run could read it better.
      if (damagedVersion && !atInstallation) {
        installLog().LogWide(damagedDeletionVersionLine(pattern, cp1252ToUtf16(order.text)));
        continue;
      }
      for (const std::u16string& path : matchingFiles(pattern)) {
        // At installation an unreadable version is reported only when a file actually matches, so
        // a pattern that finds nothing passes without a report.
        if (damagedVersion) reportCorruptInstaller(CorruptCode::ConditionNotEvaluable);
        if (!deletionConditionHolds(order.kind, order.text, factsOf(path, order.kind))) continue;
        if (deleteMatchingFile(path, order, atInstallation, context)) deletedAny = true;
        else failed = true;
      }
    }
    // An order without this phase's bit is returned unchanged. An order of this phase is returned
    // only when some matching file failed, so one that matched nothing is dropped.
    if (failed || !(order.phaseFlags & phaseBit)) unfinished.push_back(order);
  }
  // The blank line closes the logged block only when at least one file was deleted.
  if (atInstallation && deletedAny) installLog().LogText("\r\n");
  return unfinished;
}

}  // namespace tessaron
