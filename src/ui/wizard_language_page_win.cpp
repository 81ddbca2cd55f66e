/*
 * Runs the language page. showLanguagePage picks the preselected entry from the user's native
 * language name, switches the product language to it, and then builds a LanguagePage over the
 * list. Each selection change calls the switch callback and reapplies the page texts, so the page
 * changes language at once. A double click or OK stores the clamped selection and ends with kGoOn,
 * and only then is languageIndex written.
 */
#include "platform/win_text_win.h"
#include "ui/wizard_ids.h"
#include "ui/wizard_language_choice.h"
#include "ui/wizard_page_dialogs_win.h"

namespace tessaron {
namespace {

using namespace wizard;

// The name Windows gives the user's language in that language ("Deutsch (Deutschland)").
std::u16string userLanguageName() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH * 2] = {};
  // Falls back to the native language name when the display name can't be read. If both fail, the
  // result is empty, and the preselection falls back to English or the first entry.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SNATIVEDISPLAYNAME, name, LOCALE_NAME_MAX_LENGTH * 2) ||
      GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SNATIVELANGNAME, name, LOCALE_NAME_MAX_LENGTH * 2)) {
    return fromWide(name);
  }
  return {};
}

class LanguagePage : public WizardDialog {
 public:
  LanguagePage(PageStyle style, const std::vector<std::u16string>& languages, size_t selected,
               void (*switchLanguage)(size_t), const WizardAppearance& appearance)
      : WizardDialog(templateName(WizardFamily::Language, style), style, pageTexts(WizardPage::Language), appearance),
        languages_(languages),
        chosen_(selected),
        switchLanguage_(switchLanguage) {}

  size_t chosen() const { return chosen_; }

 protected:
  void onInit() override {
    HWND list = item(kLanguageList);
    for (const std::u16string& name : languages_) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(name)));
    // Here chosen_ still holds the preselected index passed to the constructor.
    SendMessageW(list, LB_SETCURSEL, chosen_, 0);
    focus(kLanguageList);
  }

  bool onCommand(int id, int notification) override {
    if (id != kLanguageList) return false;
    if (notification == LBN_SELCHANGE) {
      // The language is switched before applyTexts, so the reapplied texts come from the new
      // language.
      switchLanguage_(selection());
      applyTexts();
    } else if (notification == LBN_DBLCLK) {
      onOk();
    }
    return true;
  }

  void onOk() override {
    chosen_ = selection();
    end(kGoOn);
  }

 private:
  size_t selection() const {
    LRESULT index = SendMessageW(item(kLanguageList), LB_GETCURSEL, 0, 0);
    return clampLanguageSelection(static_cast<long>(index), languages_.size());
  }

  // This is a reference, so the caller's vector must outlive the page.
  const std::vector<std::u16string>& languages_;
  size_t chosen_;
  void (*switchLanguage_)(size_t);
};

}  // namespace

PageResult showLanguagePage(PageStyle style, const std::vector<std::u16string>& languages, size_t& languageIndex,
                            void (*switchLanguage)(size_t), const WizardAppearance& appearance) {
  size_t preselected = preselectedLanguage(languages, userLanguageName());
  // Switching before the page is built makes its first texts appear in the preselected language.
  switchLanguage(preselected);
  LanguagePage page(style, languages, preselected, switchLanguage, appearance);
  if (page.run() != kGoOn) return PageResult::Cancel;
  languageIndex = page.chosen();
  return PageResult::Next;
}

}  // namespace tessaron
