/*
 * Holds the table that ties each user-facing option name to one bit in one of three option words,
 * with its default state and a plain-language meaning. optionNames and findOption expose the
 * table. OptionWords routes a bit to the first, second or header word, and defaultOptionWords
 * builds the starting words from the entries marked on. describeInstaller walks the same table to
 * name an installer's set bits. The two builderManaged functions return masks of bits that have no
 * entry in the table.
 */
#include "option_names.h"

#include "format/option_bits.h"

namespace tessaron::builder {
namespace {

using W = OptionWord;

// Bits that format/option_bits.h does not name yet carry their value here, next to the
// name that users see; the meaning column is what the installer does with each.
const std::vector<OptionName> kOptions = {
    {"uninstall-older-first", W::First, kFirstMustUninstallOlder, false,
     "an installed version below must-uninstall-below must be uninstalled first"},
    {"uninstaller-start-menu-shortcut", W::First, kFirstUninstallerStartMenuShortcut, false,
     "a Start-menu shortcut to the uninstaller"},
    {"create-uninstaller", W::First, kFirstCreateUninstaller, true,
     "leave an uninstaller, Uninstall.DAT and the product registration"},
    {"show-greeting", W::First, kFirstShowGreeting, false,
     "show the greeting page even in automatic mode"},
    {"ask-before-removing-fonts", W::First, 0x10, false,
     "the uninstaller asks before it removes each font"},
    {"show-folder-page", W::First, kFirstShowFolderPage, true,
     "let the user choose the installation folder"},
    {"single-instance", W::First, 0x100, false,
     "refuse to run while another installer of this kind runs"},
    {"delete-install-folder-on-uninstall", W::First, 0x400, false,
     "the uninstaller deletes the whole installation folder"},
    {"replace-in-use-files", W::First, kFirstReplaceInUseFiles, false,
     "replace files that are in use at the next restart, even new ones"},
    {"add-to-path", W::First, kFirstAddToPath, false,
     "add the installation folder (or add-to-path-subfolder) to PATH"},
    {"keep-background-bitmap", W::First, kFirstSaveBackgroundBitmap, false,
     "keep the background picture so that the uninstaller shows it too"},
    {"ask-before-removing-shared-files", W::First, 0x20000, false,
     "the uninstaller asks before it removes an unused shared file"},
    {"verify-written-files", W::First, kFirstVerifyWrittenFiles, false,
     "read every written file back and compare it"},
    {"overwrite-read-only-files", W::First, kFirstOverwriteReadOnlyFiles, false,
     "clear read-only, hidden and system attributes of a file that cannot be written"},
    {"log-every-file", W::First, kFirstLogEveryFile, false,
     "write a log line for every installed file"},
    {"hide-pre-install-batch", W::First, 0x800000, false, "run the pre-installation batch hidden"},
    {"hide-post-install-batch", W::First, kFirstHidePostInstallBatch, false,
     "run the post-installation batch hidden"},
    {"hide-install-exit-batch", W::First, kFirstHideInstallExitBatch, false,
     "run the installation-exit batch hidden"},
    {"hide-uninstall-batch-1", W::First, 0x4000000, false, "run uninstall batch 1 hidden"},
    {"hide-uninstall-batch-2", W::First, 0x8000000, false, "run uninstall batch 2 hidden"},
    {"no-existing-installation-question", W::First, kFirstNoConfirmation, false,
     "do not ask before installing over an existing installation"},
    {"no-background-window", W::First, kFirstNoBackgroundWindow, false,
     "do not cover the desktop with the background window"},

    {"check-engine-checksum", W::Second, kSecondCheckImageChecksum, true,
     "the installer checks its own program bytes before it runs"},
    {"uninstaller-desktop-shortcut", W::Second, kSecondUninstallerDesktopShortcut, false,
     "a desktop shortcut to the uninstaller"},
    {"show-start-menu-page", W::Second, kSecondShowStartMenuPage, false,
     "let the user choose the Start-menu folder"},
    {"compare-versions", W::Second, kSecondCompareVersions, true,
     "tell upgrades, reinstalls and downgrades apart by version"},
    {"uninstaller-shortcut-in-uninstall-folder", W::Second, kSecondUninstallerFolderShortcut, false,
     "a shortcut to the uninstaller in the uninstall data folder"},
    {"maximized-background", W::Second, kSecondBackgroundSizing, false,
     "show the background window maximised"},
    {"ask-reboot-when-automatic", W::Second, kSecondAskReboot, false,
     "ask before restarting even in automatic mode"},
    {"no-greeting", W::Second, kSecondSkipGreeting, false, "never show the greeting page"},
    {"reboot-after-uninstall", W::Second, 0x2000, false, "restart Windows after uninstalling"},
    {"write-readme-files", W::Second, kSecondWriteReadmeFiles, false,
     "write the readme texts into the installation folder"},
    {"write-licence-files", W::Second, kSecondWriteLicenceFiles, false,
     "write the licence texts into the installation folder"},
    {"hide-file-names", W::Second, kSecondHideFileNames, false,
     "show no file names in the progress window"},
    {"grant-folder-rights", W::Second, kSecondGrantFolderRights, false,
     "give all users access to the installation folder"},
    {"close-progress-before-messages", W::Second, 0x80000, false,
     "the uninstaller closes its progress window before its closing messages"},
    {"reboot-marker", W::Second, kSecondRebootMarker, false,
     "leave reboot.dat in the installation folder until the next restart"},
    {"keep-install-log-on-uninstall", W::Second, 0x400000, false,
     "the uninstaller keeps Install.log"},
    {"portable-without-uninstaller", W::Second, 0x1000000, false,
     "no uninstaller when installing to removable media"},
    {"desktop-folder-defaults-to-product", W::Second, kSecondDesktopFolderDefaultsToProduct, false,
     "an empty desktop-folder means a desktop folder named after the product"},
    {"log-shortcut", W::Second, kSecondLogShortcut, false,
     "a Start-menu shortcut to the installation log"},
    {"hide-upgrade-batch", W::Second, 0x10000000, false, "run the upgrade batch hidden"},
    {"hide-reinstall-batch", W::Second, 0x20000000, false, "run the reinstall batch hidden"},
    {"shared-folder-rights", W::Second, kSecondSharedFolderRights, false,
     "give all users access to the shared folder"},

    {"reinstall-batch-only-for-same-version", W::Header, 0x1, false,
     "run the reinstall batch only when the same version is reinstalled"},
    {"restore-point", W::Header, kFlags2RestorePoint, false, "create a system restore point"},
    {"uninstaller-without-data", W::Header, kFlags2BareEngineImage, true,
     "the uninstaller is the bare program, without the installation data"},
    {"log-pre-install-batch", W::Header, 0x40, false,
     "log the pre-installation batch and capture its output"},
    {"log-post-install-batch", W::Header, kFlags2PostBatchLabel, false,
     "log the post-installation batch and capture its output"},
    {"log-upgrade-batch", W::Header, 0x100, false, "log the upgrade batch and capture its output"},
    {"log-reinstall-batch", W::Header, 0x200, false,
     "log the reinstall batch and capture its output"},
    {"portable-without-shortcuts", W::Header, 0x800, false,
     "no shortcuts and no Start-menu page when installing to removable media"},
    {"portable-without-registry", W::Header, 0x8000, false,
     "no registry entries when installing to removable media"},
    {"portable-without-associations", W::Header, 0x20000, false,
     "no file associations when installing to removable media"},
    {"uninstall-completion-message", W::Header, 0x40000, false,
     "the uninstaller says when it has finished"},
    {"portable-without-firewall", W::Header, 0x80000, false,
     "no firewall exceptions when installing to removable media"},
    {"launch-directly", W::Header, kFlags2NoShellLaunch, false,
     "start the program on exit directly instead of as the logged-on user"},
    {"uninstaller-shortcut-in-install-folder", W::Header, kFlags2UninstallerInInstallFolderShortcut,
     false, "a shortcut to the uninstaller in the installation folder"},
};

}  // namespace

// Returns the static table itself in declaration order, which is the order listings name options
// in. The reference stays valid for the life of the program.
const std::vector<OptionName>& optionNames() { return kOptions; }

// A linear scan with an exact, case-sensitive comparison; no trimming or lower-casing is done. If
// two entries shared a name, the first would win. The pointer refers into the static table, so it
// stays valid, and an unknown name gives nullptr.
const OptionName* findOption(std::string_view name) {
  for (const OptionName& option : kOptions) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

// Any value other than First and Second selects the header word, so a third enumerator would also
// land there. Returning a reference lets set() change the chosen word in place.
uint32_t& OptionWords::word(OptionWord which) {
  return which == OptionWord::First ? first : which == OptionWord::Second ? second : header;
}

// Same routing as the mutable overload, but returns the value, for use on const words such as the
// ones describeInstaller builds.
uint32_t OptionWords::word(OptionWord which) const {
  return which == OptionWord::First ? first : which == OptionWord::Second ? second : header;
}

// Sets or clears only the option's bit and leaves the word's other bits alone. With first = 0x5
// and an option bit 0x2, on gives 0x7 and off then gives 0x5 again. Switching an already-set bit
// on changes nothing.
void OptionWords::set(const OptionName& option, bool on) {
  uint32_t& bits = word(option.word);
  bits = on ? bits | option.bit : bits & ~option.bit;
}

// Starts from all-zero words and switches on each entry whose defaultOn is true. In the table
// these are create-uninstaller, show-folder-page, check-engine-checksum, compare-versions and
// uninstaller-without-data. Every other bit, named or not, starts cleared.
OptionWords defaultOptionWords() {
  OptionWords words;
  for (const OptionName& option : kOptions) {
    if (option.defaultOn) words.set(option, true);
  }
  return words;
}

// The first-word mask combines the compressed-chunks and reboot-required bits; no table entry uses
// either constant.
uint32_t builderManagedFirstBits() { return kFirstCompressedChunks | kFirstRebootRequired; }
// The header-word mask is the enciphered bit alone, which is also absent from the table.
uint32_t builderManagedHeaderBits() { return kFlags2Enciphered; }

}  // namespace tessaron::builder
