// The wizard pages the installation sequence asks for, behind one interface so that the
// dialogs plug in without the sequence changing. Each page returns Next or Cancel; pages
// that take a value change it in place.
#pragma once

#include <string>

namespace tessaron {

enum class PageResult { Next, Cancel };

class InstallerPages {
 public:
  virtual ~InstallerPages() = default;
  virtual PageResult chooseLanguage(size_t& languageIndex) = 0;
  virtual PageResult greeting() = 0;
  // Stays on the page until the typed text equals `password` or the user cancels.
  virtual PageResult password(const std::u16string& password) = 0;
  // One licence or readme text: 8-bit (RTF or plain, code page 1252) as stored.
  virtual PageResult licence(const std::string& text) = 0;
  virtual PageResult readme(const std::string& text) = 0;
  // The older version must be uninstalled first: OK (Next) or Cancel.
  virtual PageResult mustUninstall() = 0;
  // Repeats until the chosen folder passes its checks.
  virtual PageResult installFolder(std::u16string& folder) = 0;
  virtual PageResult startMenuFolder(std::u16string& folder) = 0;
};

// The pages of this engine. Without the wizard dialogs a page cannot be shown: asking for
// one tells the user that the installer can only run unattended (/a or /silent) and ends
// the run with exit code 1 before anything is installed.
InstallerPages& installerPages();
void setInstallerPages(InstallerPages* pages);

}  // namespace tessaron
