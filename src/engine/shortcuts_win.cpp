/*
 * Runs the shortcut phase of the install. createShortcuts gathers ShortcutPlans from the file
 * phase's records, the project's shortcut items and the uninstaller and log links. It hands each
 * plan to one ShortcutPass, then makes the root shortcut and the taskbar pin. ShortcutPass::run
 * settles each plan (expanding variables, resolving paths, choosing a caption) and then makes a
 * link for every place the plan asks for. The pass holds the chosen desktop, programs and startup
 * folders, the caption-to-id map, and whether the product desktop folder is made yet. Each saved
 * link not marked kept is recorded for the uninstaller, together with the folders it relied on.
 */
#include "engine/shortcuts_win.h"

#include <windows.h>

#include <map>
#include <vector>

#include "core/format_text.h"
#include "core/path_text.h"
#include "core/text.h"
#include "engine/completion_win.h"
#include "engine/file_phase_win.h"
#include "engine/install_run.h"
#include "engine/install_sequence_win.h"
#include "engine/shortcut_extras_win.h"
#include "engine/shortcut_link_win.h"
#include "engine/shortcut_rules.h"
#include "engine/target_path.h"
#include "format/option_bits.h"
#include "log/install_log_win.h"
#include "platform/file_system_win.h"
#include "platform/os_info_win.h"
#include "platform/win_text_win.h"
#include "run/localized_message.h"
#include "run/progress_positions.h"
#include "run/progress_report.h"
#include "run/session.h"
#include "run/setup_archive_win.h"
#include "scripting/special_folders_win.h"
#include "uninstall/product_registration.h"

namespace tessaron {
namespace {

constexpr int kMessageCannotWrite = 31;
constexpr int kMessageUninstallerCaption = 33;
constexpr int kMessageDefaultCaption = 38;
constexpr int kMessageRegistryEntries = 78;
constexpr int kMessageLogCaption = 86;
// When this productFlags2 bit is set and the run is portable, createShortcuts makes no plan-based
// links at all.
constexpr uint32_t kFlags2NoShortcutsOnRemovable = 0x800;
constexpr char16_t kUninstallerIconName[] = u"uninstall.ico";
constexpr char16_t kInstallLogName[] = u"Install.log";
constexpr char16_t kDesktopIniName[] = u"Desktop.ini";
constexpr char16_t kDesktopIconName[] = u"Desktop Icon.ico";

const InstallProject& project() { return currentProject(); }
bool hideFileNames() { return project().secondOptionWord() & kSecondHideFileNames; }
bool logEveryFile() { return project().firstOptionWord() & kFirstLogEveryFile; }

// One shortcut target with the places it gets a link.
struct ShortcutPlan {
  bool desktop = false;
  bool startMenu = false;
  bool startup = false;
  // A kept link is made but nothing of it is recorded for the uninstaller.
  bool kept = false;
  // Only a target with this flag has its path variables expanded in settle.
  bool expandTarget = false;
  bool isUninstaller = false;  // failures are not reported
  std::u16string target;
  std::u16string caption;
  std::u16string icon;
  std::u16string arguments;
  std::u16string workingFolder;
  // An explicit folder that also gets a link; empty means none.
  std::u16string folder;
};

// Plans come in a fixed order: file records first, then project items, then uninstaller copies,
// then the log link. The first plan with a desktop link is the one that makes the product desktop
// folder. In the records, captions are UTF-8 and arguments and working folders are code page 1252.
std::vector<ShortcutPlan> collectPlans() {
  std::vector<ShortcutPlan> plans;
  for (const ShortcutRecord& r : filePhaseResults().shortcuts) {
    ShortcutPlan plan;
    plan.desktop = r.desktop;
    plan.startMenu = r.startMenu;
    plan.startup = r.startup;
    plan.kept = r.kept;
    plan.target = r.target;
    plan.caption = utf8ToUtf16(r.captionUtf8);
    plan.icon = r.icon;
    plan.arguments = cp1252ToUtf16(r.argumentsCp1252);
    plan.workingFolder = cp1252ToUtf16(r.workingDir);
    plans.push_back(std::move(plan));
  }
  for (const ShortcutItem& item : project().shortcuts) {
    ShortcutPlan plan;
    plan.desktop = item.desktop;
    plan.startMenu = item.startMenu;
    plan.startup = item.startup;
    plan.kept = item.kept;
    plan.expandTarget = item.expandTarget;
    plan.target = item.target;
    plan.caption = item.caption;
    plan.icon = item.icon;
    plan.arguments = item.arguments;
    plan.workingFolder = cp1252ToUtf16(item.workingDir);
    // Only project items carry an explicit folder, and it is expanded here. Their other fields are
    // expanded later in settle.
    plan.folder = expandPathVariables(cp1252ToUtf16(item.folder));
    plans.push_back(std::move(plan));
  }
  const InstallRun& run = currentRun();
  if (run.createsUninstaller && !uninstallerPath().empty()) {
    ShortcutPlan uninstaller;
    uninstaller.isUninstaller = true;
    uninstaller.target = uninstallerPath();
    std::u16string registrationName = project().uninstallName.empty() ? project().displayName : project().uninstallName;
    // The arguments are the uninstall switch followed by the quoted registration name; the display
    // name is used when uninstallName is empty.
    uninstaller.arguments = std::u16string(kUninstallSwitch) + u"\"" + registrationName + u"\"";
    uninstaller.caption = localizedMessage(kMessageUninstallerCaption);
    std::u16string icon = joinPath(run.uninstallDir, kUninstallerIconName);
    // The icon is used only when the project has one and the file exists. Otherwise the link shows
    // the uninstaller's own icon.
    if (!project().uninstallerIcon.empty() && fileExists(icon)) uninstaller.icon = icon;
    // Each enabled option adds its own copy of the base plan with one place set, so the
    // uninstaller can get up to four separate plans.
    auto add = [&](bool wanted, auto&& adjust) {
      if (!wanted) return;
      ShortcutPlan plan = uninstaller;
      adjust(plan);
      plans.push_back(std::move(plan));
    };
    add(project().firstOptionWord() & kFirstUninstallerStartMenuShortcut, [](ShortcutPlan& p) { p.startMenu = true; });
    add(project().secondOptionWord() & kSecondUninstallerDesktopShortcut, [](ShortcutPlan& p) { p.desktop = true; });
    add(project().secondOptionWord() & kSecondUninstallerFolderShortcut,
        [&](ShortcutPlan& p) { p.folder = run.uninstallDir; });
    add(project().productFlags2 & kFlags2UninstallerInInstallFolderShortcut,
        [&](ShortcutPlan& p) { p.folder = run.paths.installDir; });
  }
  if (project().secondOptionWord() & kSecondLogShortcut) {
    ShortcutPlan log;
    log.startMenu = true;
    // The log link points into the uninstall folder, or into the install folder when there is no
    // uninstall folder.
    log.target = joinPath(run.uninstallDir.empty() ? run.paths.installDir : run.uninstallDir, kInstallLogName);
    log.caption = localizedMessage(kMessageLogCaption);
    plans.push_back(std::move(log));
  }
  return plans;
}

std::u16string trimmed(std::u16string_view text) {
  size_t begin = text.find_first_not_of(u" \t");
  if (begin == std::u16string_view::npos) return {};
  size_t end = text.find_last_not_of(u" \t");
  return std::u16string(text.substr(begin, end - begin + 1));
}

// Steps 1 to 5 of a record: arguments, icon, working folder, target and caption settled.
void settle(ShortcutPlan& plan) {
  const InstallRun& run = currentRun();
  plan.arguments = expandPathVariables(plan.arguments);
  // Retargeting is checked after expansion, so a variable can supply the ~" prefix.
  if (std::optional<RetargetedArguments> retargeted = retargetedArguments(plan.arguments)) {
    plan.target = retargeted->target;
    plan.arguments = retargeted->arguments;
  }
  // A relative icon is resolved against the uninstall folder, not the install folder.
  if (!plan.icon.empty()) plan.icon = resolveAgainst(run.uninstallDir, plan.icon);
  // Blanks at the ends and all double quotes are removed, so ` "C:\Data" ` becomes C:\Data.
  std::u16string folder = replaceAll(trimmed(expandPathVariables(plan.workingFolder)), u"\"", u"");
  // An empty working folder, or one that does not exist yet, falls back to the install folder.
  plan.workingFolder = folder.empty() || !folderExists(folder) ? run.paths.installDir : folder;
  if (plan.expandTarget) plan.target = expandPathVariables(plan.target);
  // Any colon counts as absolute. "bin\app.exe" becomes "<install folder>\bin\app.exe", while
  // "C:app.exe" is left as it is.
  if (plan.target.find(u':') == std::u16string::npos) plan.target = resolveAgainst(run.paths.installDir, plan.target);
  plan.caption = trimmed(plan.caption);
  if (plan.caption.empty()) {
    // The default caption formats the default-caption message with the target's last path
    // component.
    plan.caption = formatText(localizedMessage(kMessageDefaultCaption), {std::u16string(lastPathComponent(plan.target))});
  }
}

// A backslash in the caption puts the link in a sub-folder, which then goes to the uninstaller as
// a folder.
bool hasFolder(const ShortcutPlan& plan) { return plan.caption.find(u'\\') != std::u16string::npos; }

class ShortcutPass {
 public:
  // shortcutMode 1 chooses the all-users folders and any other value the user's. productDesktop_
  // is set only when the project names a desktop folder.
  ShortcutPass() : appIds_(readShortcutAppIds(project().extra.shortcutAppIds)) {
    const InstallRun& run = currentRun();
    bool allUsers = project().shortcutMode == 1;
    desktop_ = allUsers ? desktopAllDir() : desktopDir();
    programs_ = allUsers ? smProgramsAllDir() : smProgramsDir();
    startup_ = allUsers ? startupAllDir() : startupDir();
    group_ = run.paths.startMenuFolder;
    if (!project().desktopFolder.empty()) productDesktop_ = joinPath(desktop_, project().desktopFolder);
  }

  // The plan is taken by value and settled once, so every place gets the same settled values.
  void run(ShortcutPlan plan) {
    settle(plan);
    if (plan.desktop) desktopShortcut(plan);
    if (plan.startMenu) startMenuShortcut(plan);
    if (plan.startup) {
      makeLink(plan, joinPath(startup_, plan.caption), u"Startup Shortcut(%s) >>> %s\r\n", plan.caption, hasFolder(plan));
    }
    if (!plan.folder.empty()) {
      makeLink(plan, joinPath(plan.folder, plan.caption), u"Shortcut(%s) >>> %s\r\n", plan.caption, hasFolder(plan));
    }
  }

 private:
  void desktopShortcut(const ShortcutPlan& plan) {
    if (productDesktop_.empty()) {
      makeLink(plan, joinPath(desktop_, plan.caption), u"Desktop Shortcut(%s) >>> %s\r\n", plan.caption, hasFolder(plan));
      return;
    }
    // The flag is set before the attempt, so the folder is tried only once per pass even if making
    // it fails.
    if (!desktopFolderMade_) {
      desktopFolderMade_ = true;
      makeProductDesktopFolder();
    }
    makeLink(plan, joinPath(productDesktop_, plan.caption), u"Desktop Folder Shortcut(%s) >>> %s\r\n", plan.caption,
             hasFolder(plan));
  }

  void startMenuShortcut(const ShortcutPlan& plan) {
    // The Start-menu group may itself hold backslashes, for example "Vendor\Product".
    std::u16string relative = group_.empty() ? plan.caption : joinPath(group_, plan.caption);
    std::u16string link = joinPath(programs_, relative);
    // Windows 95 and 98 show only the user's own programs folder to an all-users product.
    std::u16string userCopy;
    if (project().shortcutMode == 1 && OperatingSystemInfo::get().platformId == kPlatformWindows9x) {
      userCopy = joinPath(smProgramsDir(), relative);
      // When the user's folder resolves to the same path, the extra copy is dropped.
      if (equalsIgnoreCase(userCopy, link)) userCopy.clear();
    }
    // A nested group has its link folder recorded so the uninstaller removes it once it is empty.
    bool recordFolder = hasFolder(plan) || group_.find(u'\\') != std::u16string::npos;
    // The user copy is made only after the all-users link was saved.
    if (makeLink(plan, link, u"Start Menu Shortcut(%s) >>> %s\r\n", plan.caption, recordFolder) && !userCopy.empty()) {
      makeLink(plan, userCopy, u"Start Menu Shortcut(%s) >>> %s\r\n", plan.caption, recordFolder);
    }
  }

  // Creates the link and its sub-folder; true when the link was saved.
  bool makeLink(const ShortcutPlan& plan, const std::u16string& linkPath, std::u16string_view logFormat,
                const std::u16string& caption, bool recordFolder) {
    std::u16string folder = parentFolderOf(linkPath);
    // madeFolder is true only when the folder was missing and this call created it.
    bool madeFolder = !folderExists(folder) && ensureFolder(folder);
    // The id is looked up by the settled caption, exactly as written, sub-folder part included.
    auto appId = appIds_.find(caption);
    std::u16string id = appId == appIds_.end() ? std::u16string() : appId->second;
    if (!createShortcut(linkPath, plan.target, plan.arguments, plan.workingFolder, plan.icon, id)) {
      DWORD error = GetLastError();
      // A failed uninstaller link still returns false but adds nothing to the failure summary.
      if (!plan.isUninstaller) {
        installLog().addFailureText(formatText(u"%s %s\r\n%s\r\n\r\n", {localizedMessage(kMessageCannotWrite),
                                                                        linkPath, systemErrorText(error)}));
      }
      return false;
    }
    // The name recorded and logged is the saved one, with ".LNK" when it was appended.
    std::u16string saved = linkFilePath(linkPath);
    if (!hideFileNames()) statusText(saved);
    if (logEveryFile()) installLog().LogFormat(logFormat, {caption, saved});
    if (!plan.kept) {
      UninstallItems& items = runUninstallData().items;
      items.recordItemWide(saved, UninstallItemKind::File);
      // The sub-folder of a caption (or of a Start-menu group) with "\\", and a folder this
      // link needed, go when they are empty.
      if (recordFolder || madeFolder) items.recordItemWide(folder, UninstallItemKind::Folder);
    }
    return true;
  }

  void makeProductDesktopFolder() {
    bool existed = folderExists(productDesktop_);
    // An existing folder is reused. If creating it fails, nothing is recorded and no icon is
    // written.
    if (!existed && !ensureFolder(productDesktop_)) {
      installLog().addFailureText(formatText(u"Failed to create directory %s: %s\r\n\r\n",
                                             {productDesktop_, systemErrorText(GetLastError())}));
      return;
    }
    UninstallItems& items = runUninstallData().items;
    std::u16string desktopIni = joinPath(productDesktop_, kDesktopIniName);
    // Desktop.ini is recorded even when no icon follows and the file is never written.
    items.recordItemWide(desktopIni, UninstallItemKind::File);
    // The product's own folder (a reinstallation finds it there already); it goes once empty.
    items.recordItemWide(productDesktop_, UninstallItemKind::Folder);
    const Bytes& icon = project().extra.desktopFolderIcon;
    // Without a project icon, no Desktop.ini is written and the folder keeps the default look.
    if (icon.empty()) return;
    // The icon file lives in the uninstall folder, and Desktop.ini points there.
    std::u16string iconPath = joinPath(currentRun().uninstallDir, kDesktopIconName);
    if (!writeDesktopFolderIcon(iconPath, icon)) {
      installLog().addFailureText(formatText(u"Failed to create Desktop shortcut folder icon \"%s\"\r\n", {iconPath}));
      return;
    }
    items.recordItemWide(iconPath, UninstallItemKind::File);
    // Desktop.ini is written only after the icon file was saved in full.
    writeDesktopIni(productDesktop_, desktopIni, iconPath);
  }

  // Application ids by caption, parsed once from the project's text.
  std::map<std::u16string, std::u16string> appIds_;
  std::u16string desktop_;
  std::u16string programs_;
  std::u16string startup_;
  std::u16string group_;
  std::u16string productDesktop_;
  bool desktopFolderMade_ = false;
};

}  // namespace

void createShortcuts() {
  const InstallRun& run = currentRun();
  // Skipping removes only the plan-based links. The root shortcut and the pin still get their own
  // checks below.
  bool skipped = (project().productFlags2 & kFlags2NoShortcutsOnRemovable) && run.paths.portable;
  std::vector<ShortcutPlan> plans = skipped ? std::vector<ShortcutPlan>() : collectPlans();
  if (!plans.empty()) {
    // The pass is built only when there are plans, because its constructor looks up the special
    // folders.
    ShortcutPass pass;
    for (ShortcutPlan& plan : plans) pass.run(std::move(plan));
  }
  createRootShortcut();
  pinToTaskbar();
  // The phase ends with the registry-entries status message and the after-shortcuts progress
  // position, whatever was made.
  statusMessage(kMessageRegistryEntries);
  progress(kProgressAfterShortcuts);
}

}  // namespace tessaron
