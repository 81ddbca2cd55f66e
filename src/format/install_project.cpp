/*
 * Gives the project types their lookups and their equality. MessageTable::text indexes rows by
 * message number and columns by language. The equality operators compare the listed members with
 * std::tie, so a member added to a struct must also be added to its tie list, or comparisons will
 * ignore it.
 */
#include "format/install_project.h"

#include <tuple>

namespace tessaron {

std::u16string MessageTable::text(int number, size_t language) const {
  // A negative or out-of-range number gives an empty text instead of an error.
  if (number < 0 || static_cast<size_t>(number) >= texts.size()) return {};
  const std::vector<std::u16string>& row = texts[static_cast<size_t>(number)];
  // A row shorter than the language index also gives an empty text; for example, a row of two
  // texts asked for language 3.
  return language < row.size() ? row[language] : std::u16string();
}

bool NotificationTexts::operator==(const NotificationTexts& o) const {
  // Compares the ten notification texts in order.
  return std::tie(unsettled, startUrl, beginUrl, finishUrl, upgradeFinishUrl, downgradeFinishUrl,
                  existingFinishUrl, notifyUrl, greetingLink, cancelUrl) ==
         std::tie(o.unsettled, o.startUrl, o.beginUrl, o.finishUrl, o.upgradeFinishUrl,
                  o.downgradeFinishUrl, o.existingFinishUrl, o.notifyUrl, o.greetingLink, o.cancelUrl);
}

bool ExtraSettings::operator==(const ExtraSettings& o) const {
  // Lists the same 29 members as visitExtraSettings. writeExtraSettings decides which members to
  // leave out by comparing their encoded bytes, not by using this operator.
  auto fields = [](const ExtraSettings& s) {
    return std::tie(s.registryEntriesText, s.firewallText, s.uninstallerFileName,
                    s.installDirRegistryValue, s.launchOnExitCommand, s.programOnExit,
                    s.documentOnExit, s.secondDocumentOnExit, s.rootShortcutCommand,
                    s.rootShortcutName, s.taskbarPinCommand, s.taskbarPinCaption,
                    s.desktopFolderIcon, s.headerTextColor, s.logAlways, s.showInstallTypeLine,
                    s.suppressFinalMessage, s.plainFinalMessage, s.showProgressDialog,
                    s.cancelAllowed, s.readLicenceToEnd, s.showDiskSpace, s.buttonImages,
                    s.startProgramChecked, s.openDocumentChecked, s.openSecondDocumentChecked,
                    s.shortcutAppIds,
                    s.exitCodeStyle, s.uninstallerImage);
  };
  return fields(*this) == fields(o);
}

bool InstallProject::operator==(const InstallProject& o) const {
  // Two groups keep std::tie within what every compiler handles comfortably.
  auto head = [](const InstallProject& p) {
    // The head group runs from productFlags2 to bottomColor; together with tail, it must list
    // every member that is compared.
    return std::tie(p.productFlags2, p.productFlags, p.runMode, p.taskbarText, p.uninstallerText,
                    p.titleSize, p.dialogFontInfo, p.statusMessageDelay, p.shortcutMode,
                    p.uninstallerFileTime, p.publisher, p.displayName, p.productDescription,
                    p.bitness, p.sharedFolderBase, p.sharedPath, p.portableSharedPath,
                    p.productStartMenu, p.displayVersion, p.defaultInstallDir, p.productRegistry,
                    p.finalPageText, p.registryMergeText, p.bitmapSize, p.stretchMode, p.linkText,
                    p.licenceTexts, p.readmeTexts, p.uninstallSubdir, p.unsettledText29,
                    p.uninstallName, p.alternateRegistrationKey, p.wizardDialogText,
                    p.unsettledValue33, p.unsettledValue34, p.titleColor, p.titleShadow,
                    p.titlePosition, p.titleFont, p.topColor, p.bottomColor);
  };
  auto tail = [](const InstallProject& p) {
    // The extra member is compared through ExtraSettings::operator== above, and notification
    // through NotificationTexts::operator==.
    return std::tie(p.backgroundBitmap, p.bitmapTpi, p.copyrightPos, p.copyrightColor,
                    p.copyrightSize, p.copyrightText, p.copyrightFont, p.unsettledTexts43,
                    p.startSound, p.desktopFolder, p.extra, p.preInstallBatch, p.postInstallBatch,
                    p.installExitBatch, p.uninstallBatch1, p.uninstallBatch2, p.upgradeBatch,
                    p.reinstallBatch, p.excludedSystems, p.payloadInFile, p.notification,
                    p.unsettledText52, p.noDowngradeBelow, p.installPassword, p.mustUninstallBelow,
                    p.unsettledText55, p.addToPathSubfolder, p.uiOptions, p.uninstallerIcon,
                    p.conditionalDeletions, p.fileAssociations, p.shortcuts, p.unsettledTexts62,
                    p.unsettledWideTexts62, p.registrationValues, p.supportOffer, p.productIcon,
                    p.autoCloseRules, p.languages, p.messages);
  };
  // Both groups must match; head is compared first, and && skips tail when head already differs.
  return head(*this) == head(o) && tail(*this) == tail(o);
}

}  // namespace tessaron
