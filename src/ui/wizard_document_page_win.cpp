#include "core/fatal.h"
#include "ui/wizard_ids.h"
#include "ui/wizard_page_dialogs_win.h"
#include "ui/wizard_text_viewer_win.h"

namespace tessaron {
namespace {

using namespace wizard;

// After the page has opened, the focus goes into the viewer once everything is drawn.
constexpr UINT_PTR kFocusTimer = 1;
constexpr UINT kFocusDelayMs = 250;

class DocumentPage : public WizardDialog {
 public:
  DocumentPage(WizardFamily family, PageStyle style, const std::string& text, bool readToEnd,
               const WizardAppearance& appearance)
      : WizardDialog(templateName(family, style), style,
                     pageTexts(family == WizardFamily::Licence ? WizardPage::Licence : WizardPage::Readme), appearance),
        document_(viewerDocument(text)),
        readToEnd_(readToEnd) {}

 protected:
  void onInit() override {
    if (!viewer_.create(window(), kViewer)) {
      fatalMessage(u"The text viewer could not be created (riched20.dll).");
    }
    viewer_.show(document_);
    if (readToEnd_) {
      viewer_.onScroll([this] { enableAcceptWhenRead(); });
      enableAcceptWhenRead();
    }
    // Given the focus by the dialog manager, the viewer would select its whole text.
    focus(kViewer);
    SetTimer(window(), kFocusTimer, kFocusDelayMs, nullptr);
  }

  bool onNotify(const NMHDR& header) override { return viewer_.handleNotify(header); }

  INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM, bool& handled) override {
    if (message != WM_TIMER || wParam != kFocusTimer) return 0;
    KillTimer(window(), kFocusTimer);
    viewer_.takeFocus();
    if (readToEnd_) enableAcceptWhenRead();
    handled = true;
    return TRUE;
  }

  void onOk() override {
    // Enter in the viewer may reach the button's handler; the rule holds there too.
    if (!IsWindowEnabled(item(kOk))) return;
    end(kGoOn);
  }

 private:
  void enableAcceptWhenRead() {
    if (viewer_.scrolledToEnd()) EnableWindow(item(kOk), TRUE);
    else if (!accepted_) EnableWindow(item(kOk), FALSE);
    accepted_ = accepted_ || viewer_.scrolledToEnd();
  }

  ViewerDocument document_;
  bool readToEnd_;
  bool accepted_ = false;  // once read to the end, scrolling back up keeps the button enabled
  TextViewer viewer_;
};

}  // namespace

PageResult showDocumentPage(WizardFamily family, PageStyle style, const std::string& text, bool readToEnd,
                            const WizardAppearance& appearance) {
  DocumentPage page(family, style, text, readToEnd, appearance);
  return page.run() == kGoOn ? PageResult::Next : PageResult::Cancel;
}

}  // namespace tessaron
