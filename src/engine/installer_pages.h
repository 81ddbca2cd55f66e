// The wizard pages the installation sequence asks for, behind one interface so that the
// dialogs plug in without the sequence changing. Each page returns Next or Cancel; pages
// that take a value change it in place.
#pragma once

#include <string>

#include "format/install_project.h"

namespace tessaron {

enum class PageResult { Next, Cancel };

// The closing page's four finishing choices, in the order the page lists them.
struct SummaryChoices {
  bool startProgram = false;        // the project's program on exit
  bool openDocument = false;        // the project's document
  bool openSecondDocument = false;  // the project's second document or address
  bool viewLog = false;             // Install.log (only offered when it is written)
  bool operator==(const SummaryChoices& o) const {
    return startProgram == o.startProgram && openDocument == o.openDocument &&
           openSecondDocument == o.openSecondDocument && viewLog == o.viewLog;
  }
};

// Which boxes the closing page offers (each only when it has something to act on) and
// their initial states, as the project gives them.
inline SummaryChoices offeredSummaryChoices(const ExtraSettings& extra) {
  return {!extra.programOnExit.empty(), !extra.documentOnExit.empty(), !extra.secondDocumentOnExit.empty(),
          extra.logAlways};
}
inline SummaryChoices initialSummaryChoices(const ExtraSettings& extra) {
  SummaryChoices offered = offeredSummaryChoices(extra);
  return {offered.startProgram && extra.startProgramChecked, offered.openDocument && extra.openDocumentChecked,
          offered.openSecondDocument && extra.openSecondDocumentChecked, false};
}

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
  // The closing page of a successful run: shows the `offered` boxes with the states in
  // `choices` and leaves the user's choices there (all cleared when the window is closed).
  virtual void summary(const SummaryChoices& offered, SummaryChoices& choices) = 0;
};

// The pages registered with setInstallerPages (the wizard registers its dialogs at start).
// With none registered a page cannot be shown: asking for one tells the user that the
// installer can only run unattended (/a or /silent) and ends the run with exit code 1
// before anything is installed.
InstallerPages& installerPages();
void setInstallerPages(InstallerPages* pages);

}  // namespace tessaron
