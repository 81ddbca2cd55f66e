/*
 * Shows the closing page's four check boxes, each either offered or hidden. SummaryChoices is
 * turned into a fixed-order array of four flags and back. Offered boxes are moved into the places
 * summaryBoxPlaces computes for the style. OK reads back only the offered boxes, and closing the
 * window clears every choice. showSummaryPage always overwrites the caller's choices with the
 * page's result.
 */
#include "ui/wizard_ids.h"
#include "ui/wizard_layout.h"
#include "ui/wizard_page_dialogs_win.h"

namespace tessaron {
namespace {

using namespace wizard;

std::array<bool, kSummaryBoxCount> asList(const SummaryChoices& choices) {
  // The order here must match fromList's, since both index the same kSummaryBoxControls positions.
  return {choices.startProgram, choices.openDocument, choices.openSecondDocument, choices.viewLog};
}

SummaryChoices fromList(const std::array<bool, kSummaryBoxCount>& list) { return {list[0], list[1], list[2], list[3]}; }

class SummaryPage : public WizardDialog {
 public:
  SummaryPage(PageStyle style, const SummaryChoices& offered, const SummaryChoices& choices,
              const WizardAppearance& appearance)
      : WizardDialog(templateName(WizardFamily::Summary, style), style, pageTexts(WizardPage::Summary), appearance),
        offered_(asList(offered)),
        checked_(asList(choices)) {}

  SummaryChoices choices() const { return fromList(checked_); }

 protected:
  void onInit() override {
    std::vector<Box> places = summaryBoxPlaces(style(), offered_);
    size_t next = 0;
    for (size_t i = 0; i < kSummaryBoxCount; ++i) {
      HWND box = item(kSummaryBoxControls[i]);
      if (!offered_[i]) {
        ShowWindow(box, SW_HIDE);
        continue;
      }
      // Places exist only for offered boxes and are taken in order: with boxes 0 and 2 offered,
      // box 0 gets places[0] and box 2 gets places[1]. They are in dialog units, hence
      // MapDialogRect.
      const Box& place = places[next++];
      RECT rect = {place.x, place.y, place.x + place.width, place.y + place.height};
      MapDialogRect(window(), &rect);
      MoveWindow(box, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
      SendMessageW(box, BM_SETCHECK, checked_[i] ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    focus(kOk);
  }

  void onOk() override {
    for (size_t i = 0; i < kSummaryBoxCount; ++i) {
      // A box that is not offered reads as unchecked, whatever state its hidden control has.
      checked_[i] = offered_[i] && SendMessageW(item(kSummaryBoxControls[i]), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    end(kGoOn);
  }

  void onClose() override {
    checked_ = {};
    end(kStop);
  }

 private:
  std::array<bool, kSummaryBoxCount> offered_;
  std::array<bool, kSummaryBoxCount> checked_;
};

}  // namespace

void showSummaryPage(PageStyle style, const SummaryChoices& offered, SummaryChoices& choices,
                     const WizardAppearance& appearance) {
  SummaryPage page(style, offered, choices, appearance);
  page.run();
  choices = page.choices();
}

}  // namespace tessaron
