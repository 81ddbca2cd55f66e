/*
 * Gathers the product's registration from the project settings, the run's folders and state, and
 * the file phase's font and shared-file lists, and passes it to writeProductRegistration with the
 * run's uninstall data. That writer expands path variables through the callback given here. Any
 * failure text it returns goes into the install log, and the run carries on.
 */
#include "engine/registration_step_win.h"

#include <windows.h>

#include "core/path_text.h"
#include "core/text.h"
#include "engine/file_phase_win.h"
#include "engine/install_run.h"
#include "engine/install_sequence_win.h"
#include "log/install_log_win.h"
#include "net/event_notifications_win.h"
#include "platform/win_text_win.h"
#include "run/setup_archive_win.h"
#include "uninstall/product_registration_win.h"

namespace tessaron {
namespace {

// The local date, not UTC.
RegistrationDate today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return RegistrationDate{now.wYear, now.wMonth, now.wDay};
}

}  // namespace

void registerProduct(const std::u16string& uninstallerPath) {
  const InstallProject& p = currentProject();
  const InstallRun& run = currentRun();
  const FilePhaseResults& files = filePhaseResults();
  ProductRegistrationInputs in;
  in.productFlags = p.productFlags;
  // The 0x4000 bit is added only to this run's copy when a reboot is needed; the project's flags
  // stay as they are.
  if (run.rebootRequired) in.productFlags |= 0x4000;
  in.productFlags2 = p.productFlags2;
  in.exitCodeStyle = p.extra.exitCodeStyle;
  in.registrationName = p.uninstallName;
  in.installLocation = run.paths.installDir;
  in.uninstallSubdir = p.uninstallSubdir;
  // Only the uninstaller's file name is passed.
  in.uninstallerFileName = std::u16string(lastPathComponent(uninstallerPath));
  in.displayName = p.displayName;
  // The install source is this running module's own path.
  in.installSource = ownModulePath();
  in.publisher = p.publisher;
  in.redirectionOff = run.redirectionOff;
  in.displayVersion = utf16ToAnsi(p.displayVersion);
  in.noDowngradeBelow = p.noDowngradeBelow;
  in.productIcon = p.productIcon;
  in.productRegistry = p.productRegistry;
  in.productStartMenu = run.paths.startMenuFolder;
  in.sharedPath = run.paths.sharedDir;
  in.productFonts = files.fontList;
  in.uninstallBatch1 = utf16ToCp1252(p.uninstallBatch1);
  in.uninstallBatch2 = utf16ToCp1252(p.uninstallBatch2);
  in.sharedFiles = files.sharedFilesText.text();
  in.addToPathSubfolder = p.addToPathSubfolder;
  in.shortcutMode = p.shortcutMode;
  in.notifyUrl = utf16ToAnsi(p.notification.notifyUrl);
  in.session = notificationSessionNumber();
  in.supportOffer = p.supportOffer;
  in.desktopFolder = p.desktopFolder;
  in.installedBytes = run.estimatedSize;
  in.displayTitle = p.displayName;
  in.titleColor = p.titleColor;
  in.titleSize = p.titleSize;
  in.topColor = p.topColor;
  in.bottomColor = p.bottomColor;
  in.monoColor = p.monoColor();
  in.titleShadow = p.titleShadow;
  in.titlePosition = p.titlePosition;
  in.titleFont = p.titleFont;
  in.taskbarText = p.taskbarText;
  in.copyrightText = p.copyrightText;
  in.copyrightFont = utf16ToAnsi(p.copyrightFont);
  in.copyrightSize = p.copyrightSize;
  in.copyrightColor = p.copyrightColor;
  in.copyrightPos = p.copyrightPos;
  in.hasBackgroundBitmap = !p.backgroundBitmap.empty();
  in.bitmapSize = p.bitmapSize;
  in.bitmapTpi = p.bitmapTpi;
  in.stretchMode = p.stretchMode;
  in.additionalValues = p.registrationValues;
  in.installDate = today();
  in.installDirRegistryValue = p.extra.installDirRegistryValue;
  ProductRegistrationOutcome outcome = writeProductRegistration(
      in, runUninstallData(), [](std::u16string& text) { text = expandPathVariables(std::move(text)); });
  // A failure is logged only; registerProduct returns nothing, and the run is not ended here.
  if (!outcome.failureText.empty()) installLog().addFailureText(outcome.failureText);
}

}  // namespace tessaron
