// The wizard's pages, one function each: every one shows its dialog modally over the
// background window in the current language and reports whether the user went on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/installer_pages.h"
#include "ui/wizard_dialog_win.h"
#include "ui/wizard_style.h"

namespace tessaron {

// Lists the languages, preselects the user's own, and re-translates the page at once
// through `switchLanguage` whenever the selection changes. Next: `languageIndex` holds the
// choice.
PageResult showLanguagePage(PageStyle style, const std::vector<std::u16string>& languages, size_t& languageIndex,
                            void (*switchLanguage)(size_t), const WizardAppearance& appearance);

// The greeting; style 0 is a message box with OK and Cancel. `linkAddress`: the web
// address message 105 links to (no link when empty).
PageResult showGreetingPage(PageStyle style, const std::u16string& linkAddress, const WizardAppearance& appearance);

// Stays until the typed text equals `password` exactly or the user cancels; a wrong entry
// waits half a second, shows message 102 and clears the field.
PageResult showPasswordPage(const std::u16string& password, const WizardAppearance& appearance);

// A licence (family Licence) or readme text in the viewer. With `readToEnd` the accept
// button stays disabled until the viewer has shown its last line.
PageResult showDocumentPage(WizardFamily family, PageStyle style, const std::string& text, bool readToEnd,
                            const WizardAppearance& appearance);

struct FolderPageOptions {
  bool startMenuPageFollows = false;  // OK reads "Next" instead of "Install"
  bool showDiskSpace = false;
  uint64_t requiredBytes = 0;
};

// The installation folder; OK stays on the page until the folder passes its checks.
PageResult showFolderPage(PageStyle style, std::u16string& folder, const FolderPageOptions& options,
                          const WizardAppearance& appearance);

// The Start-menu folder name; OK is enabled only for an acceptable name. `allUsers`: the
// folder browser starts from the all-users Programs menu.
PageResult showStartMenuPage(PageStyle style, std::u16string& name, bool allUsers,
                             const WizardAppearance& appearance);

// The closing page with the offered boxes; `choices` in, the user's choices out.
void showSummaryPage(PageStyle style, const SummaryChoices& offered, SummaryChoices& choices,
                     const WizardAppearance& appearance);

// The older version must be uninstalled first: OK (Next) or Cancel.
PageResult showMustUninstallPage(const WizardAppearance& appearance);

// The uninstaller's offer of support: true when the user took it (button 1001), false
// when the uninstallation goes on (button 1003 or the window closed).
bool showSupportOffer(const WizardAppearance& appearance);

}  // namespace tessaron
