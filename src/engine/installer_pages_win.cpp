/*
 * Supplies the page set that the installation sequence asks for: the one registered with
 * setInstallerPages, or a fallback whose pages show an error and end the run as Failed. Its
 * closing page only shows the finished message, so a run that never reaches a page still ends
 * normally.
 */
#include "engine/installer_pages.h"

#include <windows.h>

#include "log/log_format.h"
#include "platform/user_message_win.h"
#include "run/run_end_win.h"
#include "run/localized_message.h"
#include "run/session.h"
#include "run/startup_texts.h"

namespace tessaron {
namespace {

constexpr char16_t kPagesUnavailable[] =
    u"This installer needs to show its setup pages, which this version of Tessaron Setup "
    u"cannot display.\r\n\r\nRun it with /a for an automatic installation or with /silent for "
    u"an installation without user interface.";

class UnavailablePages : public InstallerPages {
 public:
  PageResult chooseLanguage(size_t&) override { refuse(); }
  PageResult greeting() override { refuse(); }
  PageResult password(const std::u16string&) override { refuse(); }
  PageResult licence(const std::string&) override { refuse(); }
  PageResult readme(const std::string&) override { refuse(); }
  PageResult mustUninstall() override { refuse(); }
  PageResult installFolder(std::u16string&) override { refuse(); }
  PageResult startMenuFolder(std::u16string&) override { refuse(); }
  // A run that needed no page still ends with the plain finished message.
  void summary(const SummaryChoices&, SummaryChoices&) override {
    tellUser(localizedMessage(kMessageFinishedText), localizedMessage(kMessageFinishedCaption),
             MB_OK | MB_ICONINFORMATION, currentSession().switches.silent);
  }

 private:
  [[noreturn]] static void refuse() {
    // Uses the engine display name when message 0 is empty; silent mode hides the box.
    std::u16string title = localizedMessage(0);
    tellUser(kPagesUnavailable, title.empty() ? std::u16string(kEngineDisplayName) : title,
             MB_OK | MB_ICONERROR, currentSession().switches.silent);
    endRun(RunOutcome::Failed);
  }
};

// Not owned here; setting it to nullptr makes installerPages() return the fallback again.
InstallerPages* g_pages = nullptr;

}  // namespace

InstallerPages& installerPages() {
  static UnavailablePages unavailable;
  return g_pages ? *g_pages : unavailable;
}

void setInstallerPages(InstallerPages* pages) { g_pages = pages; }

}  // namespace tessaron
