/*
 * Decides whether a file item is written over its target. decideOverwrite applies the overwrite
 * mode first, then, for an existing target, the time-stamp rule of shared and font items or the
 * version-and-date rule of system and versioned items. DecisionBuilder keeps a reference to the
 * facts and fills one decision, giving the log line and whether a skipped target is still recorded
 * for the uninstaller.
 */
#include "engine/overwrite_rules.h"

#include "core/format_text.h"
#include "core/text.h"
#include "core/version_compare.h"
#include "engine/file_time_rules.h"
#include "format/file_entry.h"

namespace tessaron {
namespace {

using Kind = DestinationKind;

// The system folder kinds and the versioned install-folder kind compare versions.
bool isVersionedKind(uint32_t stored) {
  return isDestinationKind(stored, Kind::SystemFolder) || isDestinationKind(stored, Kind::SystemComServer) ||
         isDestinationKind(stored, Kind::SystemTypeLibrary) || isDestinationKind(stored, Kind::InstallFolderVersioned);
}
bool isTimeStampedKind(uint32_t stored) {
  return isDestinationKind(stored, Kind::SharedFolder) || isDestinationKind(stored, Kind::FontsFolder);
}

// Empty text counts as blank, so a missing version turns off the version comparison.
bool isBlankVersion(std::u16string_view text) {
  for (char16_t c : text) {
    if (c != u' ' && c != u'\r' && c != u'\n' && c != u'\t') return false;
  }
  return true;
}

struct DecisionBuilder {
  const OverwriteFacts& facts;
  OverwriteDecision decision;

  OverwriteDecision skip(std::u16string_view reason, bool record) {
    decision.write = false;
    // The log line is the target path followed by the reason text.
    decision.logLine = facts.targetPath + std::u16string(reason);
    decision.recordSkippedTarget = record;
    return decision;
  }
  OverwriteDecision write(std::u16string_view reason) {
    decision.write = true;
    // An empty reason leaves logLine empty, so nothing is logged.
    if (!reason.empty()) decision.logLine = facts.targetPath + std::u16string(reason);
    return decision;
  }
  // Note (a) of the modes that skip an existing file: it still belongs to the product.
  bool recordsSkippedFile() const {
    return !facts.keepOnUninstall &&
           isRemovedOnUninstall(facts.destinationKind, facts.installFolderOnRemovableMedia);
  }
  bool recordsSkippedVersionedFile() const {
    return isDestinationKind(facts.destinationKind, Kind::InstallFolderVersioned) && !facts.keepOnUninstall;
  }
};

constexpr char16_t kOutOfDate[] = u" is out of date and will be replaced.\r\n";

OverwriteDecision applyTimeStampRule(DecisionBuilder& builder) {
  const OverwriteFacts& f = builder.facts;
  // A missing new time or an unreadable existing time means the file is replaced. Existing 10:00
  // against new 09:00 compares above zero, so it is skipped.
  bool upToDate = !f.newTime.isAbsent() && f.existingTime && compareFileTimes(*f.existingTime, f.newTime) >= 0;
  if (upToDate) {
    // Only a shared file on removable media is recorded; a skipped font is not.
    bool record = isDestinationKind(f.destinationKind, Kind::SharedFolder) && f.installFolderOnRemovableMedia && !f.keepOnUninstall;
    return builder.skip(u" is up to date.\r\n", record);
  }
  return builder.write(kOutOfDate);
}

OverwriteDecision applyVersionAndDateRule(DecisionBuilder& builder) {
  const OverwriteFacts& f = builder.facts;
  std::u16string reasons;
  if (!isBlankVersion(f.newVersion) && !isBlankVersion(f.existingVersion)) {
    if (compareFileVersions(utf16ToUtf8(f.newVersion), utf16ToUtf8(f.existingVersion)) > 0) {
      reasons = formatText(u"its version (%s) is newer than %s", {f.newVersion, f.existingVersion});
    } else {
      return builder.skip(formatText(u" was not installed because its version (%s) is not newer than %s\r\n",
                                     {f.newVersion, f.existingVersion}),
                          builder.recordsSkippedVersionedFile());
    }
  }
  // A newer version alone is not enough: when the existing time is known, the date must also be
  // newer, and an equal date skips.
  if (f.existingTime) {
    std::u16string newTime = formatFileTime(f.newTime);
    std::u16string existingTime = formatFileTime(*f.existingTime);
    if (compareFileTimes(f.newTime, *f.existingTime) > 0) {
      if (!reasons.empty()) reasons += u" and ";
      reasons += formatText(u"its date (%s) is newer than %s", {newTime, existingTime});
    } else {
      return builder.skip(formatText(u" was not installed because its date (%s) is not newer than %s.\r\n",
                                     {newTime, existingTime}),
                          builder.recordsSkippedVersionedFile());
    }
  }
  // When neither version nor date could be compared, the generic out-of-date line is logged.
  if (reasons.empty()) return builder.write(kOutOfDate);
  return builder.write(u" needs replacement because " + reasons + u"\r\n");
}

}  // namespace

bool isRemovedOnUninstall(uint32_t destinationKind, bool installFolderOnRemovableMedia) {
  switch (static_cast<Kind>(destinationKind)) {
    case Kind::InstallFolder:
    case Kind::InstallFolderStartup:
    case Kind::InstallFolderVersioned:
    case Kind::DriverPackage:
    case Kind::MsiPackage:
    case Kind::ControlPanelApplet:
      return true;
    case Kind::SharedFolder:
      return installFolderOnRemovableMedia;
    default:
      return false;
  }
}

std::u16string normalizedFileVersion(std::u16string_view fileVersion) {
  std::u16string out;
  for (char16_t c : fileVersion) {
    if (c == u' ' || c == u'\r' || c == u'\n' || c == u'\t') continue;
    out.push_back(c == u',' ? u'.' : c);
  }
  return out;
}

OverwriteDecision decideOverwrite(const OverwriteFacts& facts) {
  DecisionBuilder builder{facts, {}};
  uint32_t kind = facts.destinationKind;
  // Set before the mode is applied, so it is kept in skip decisions too.
  builder.decision.existedBefore = facts.targetExists && (isTimeStampedKind(kind) || isVersionedKind(kind));

  switch (facts.overwriteMode) {
    case 1:
    case 5:
      return builder.decision;  // never written, nothing logged
    // Mode 2 only replaces; a missing target is skipped and not recorded.
    case 2:
      if (!facts.targetExists) {
        return builder.skip(u" was not installed because it does not already exist.\r\n", false);
      }
      break;
    case 3:
      if (facts.targetExists) {
        return builder.skip(u" was not installed because it already exists.\r\n", builder.recordsSkippedFile());
      }
      break;
    // Mode 4 skips only when the existing file is strictly newer; equal times go on to the kind's
    // rule.
    case 4:
      if (facts.targetExists && !facts.newTime.isAbsent() && facts.existingTime &&
          compareFileTimes(*facts.existingTime, facts.newTime) > 0) {
        return builder.skip(u" was not installed because the existing file is newer.\r\n",
                            builder.recordsSkippedFile());
      }
      break;
    default:
      break;
  }

  // A new target is written without a log line, as is an existing one whose kind has no rule.
  if (!facts.targetExists) return builder.write(u"");
  if (isTimeStampedKind(kind)) return applyTimeStampRule(builder);
  if (isVersionedKind(kind)) return applyVersionAndDateRule(builder);
  return builder.write(u"");
}

}  // namespace tessaron
