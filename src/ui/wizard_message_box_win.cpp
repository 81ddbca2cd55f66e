/*
 * Translates standard message boxes by installing a thread-local CBT hook just before each box
 * opens. When the hook sees a window of the dialog class being activated, it removes itself,
 * captions the Yes, No, Cancel and Retry buttons from localized messages, can give Retry its
 * bitmap, and centres the box. g_pending holds the single pending hook and its image setting.
 * g_buttonImagesForTellUser is the image setting used by boxes shown from this file and by the
 * preparation step registered with setMessageBoxPreparation.
 */
#include "ui/wizard_message_box_win.h"

#include "platform/user_message_win.h"
#include "platform/win_text_win.h"
#include "run/localized_message.h"
#include "ui/wizard_ids.h"
#include "ui/wizard_page_texts.h"
#include "ui/wizard_window_win.h"

namespace tessaron {
namespace {

struct PendingTranslation {
  HHOOK hook = nullptr;
  bool buttonImages = false;
};
PendingTranslation g_pending;
bool g_buttonImagesForTellUser = false;

// The Retry image lives as long as the process: a box may be shown at any time.
HBITMAP retryImage() {
  static GdiObject image(loadWizardBitmap(wizard::kBitmapRetry, true));
  return image.bitmap();
}

void translate(HWND box, bool buttonImages) {
  struct ButtonMessage {
    int button;
    int message;
  };
  const ButtonMessage buttons[] = {
      {IDYES, kMessageYes}, {IDNO, kMessageNo}, {IDCANCEL, kMessageCancel}, {IDRETRY, kMessageRetry}};
  for (const ButtonMessage& entry : buttons) {
    HWND button = GetDlgItem(box, entry.button);
    std::u16string text = localizedMessage(entry.message);
    // Buttons the box lacks, and messages with no translation, keep their system caption.
    if (!button || text.empty()) continue;
    // The image is used only when the Retry bitmap loaded.
    bool image = buttonImages && entry.button == IDRETRY && retryImage();
    SetWindowTextW(button, wide(buttonLabel(text, image)));
    if (image) SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(retryImage()));
  }
  centreOverBackground(box);
}

LRESULT CALLBACK watchForBox(int code, WPARAM wParam, LPARAM lParam) {
  // The hook is copied before g_pending is cleared, because CallNextHookEx still needs it.
  HHOOK hook = g_pending.hook;
  if (code == HCBT_ACTIVATE) {
    HWND window = reinterpret_cast<HWND>(wParam);
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    // Message boxes use the standard dialog class "#32770". Other windows activated first pass
    // through, and the hook stays installed for them.
    if (lstrcmpW(name, L"#32770") == 0) {
      g_pending.hook = nullptr;
      UnhookWindowsHookEx(hook);
      translate(window, g_pending.buttonImages);
    }
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

void translateNextMessageBox(bool buttonImages) {
  // A hook left behind by a box that never opened is removed, so hooks never stack.
  if (g_pending.hook) UnhookWindowsHookEx(g_pending.hook);
  g_pending.buttonImages = buttonImages;
  g_pending.hook = SetWindowsHookExW(WH_CBT, watchForBox, nullptr, GetCurrentThreadId());
}

void useTranslatedMessageBoxes(bool buttonImages) {
  g_buttonImagesForTellUser = buttonImages;
  setMessageBoxPreparation([] { translateNextMessageBox(g_buttonImagesForTellUser); });
}

int showWizardMessageBox(const std::u16string& text, const std::u16string& caption, UINT style) {
  // MB_SETFOREGROUND is added to whatever style the caller passes.
  return showTranslatedMessageBox(wizardOwnerWindow(), text, caption, style | MB_SETFOREGROUND);
}

int showTranslatedMessageBox(HWND owner, const std::u16string& text, const std::u16string& caption, UINT style) {
  translateNextMessageBox(g_buttonImagesForTellUser);
  int answer = MessageBoxW(owner, wide(text), wide(caption), style);
  // If no dialog window was activated, the hook is still installed. Removing it here keeps it from
  // catching a later, unrelated dialog.
  if (g_pending.hook) {
    UnhookWindowsHookEx(g_pending.hook);
    g_pending.hook = nullptr;
  }
  return answer;
}

}  // namespace tessaron
