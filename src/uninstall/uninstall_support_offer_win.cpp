/*
 * Shows the support offer as a task dialog with an open button and a go-on button, looking up
 * TaskDialogIndirect at run time. Only an explicit choice of the open button opens the address
 * with the shell.
 */
#include "uninstall/uninstall_support_offer_win.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include "platform/win_text_win.h"

namespace tessaron {
namespace {

// The buttons' ids: open the address, or go on.
constexpr int kOpenAddressButton = 1001;
constexpr int kContinueButton = 1003;

}  // namespace

bool userTakesSupportOffer(const std::u16string& address, const SupportOfferTexts& texts) {
  using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);
  // Common controls 6, which the engine's manifest selects, have the task dialog.
  HMODULE controls = GetModuleHandleW(L"comctl32.dll");
  // The library is loaded only when the process does not have it loaded already.
  if (!controls) controls = LoadLibraryW(L"comctl32.dll");
  auto taskDialog = controls ? reinterpret_cast<TaskDialogIndirectFn>(
                                   reinterpret_cast<void*>(GetProcAddress(controls, "TaskDialogIndirect")))
                             : nullptr;
  // Without the function the offer is skipped and the removal goes on.
  if (!taskDialog) return false;

  TASKDIALOG_BUTTON buttons[] = {{kOpenAddressButton, wide(texts.openCaption)},
                                 {kContinueButton, wide(texts.continueCaption)}};
  TASKDIALOGCONFIG config = {};
  config.cbSize = sizeof config;
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.pszWindowTitle = wide(texts.title);
  config.pszContent = wide(texts.text);
  config.cButtons = 2;
  config.pButtons = buttons;
  config.nDefaultButton = kContinueButton;
  int chosen = kContinueButton;
  // Cancelling with Esc or the close box, which TDF_ALLOW_DIALOG_CANCELLATION allows, gives
  // IDCANCEL, so it and a failed call both mean going on.
  if (FAILED(taskDialog(&config, &chosen, nullptr, nullptr)) || chosen != kOpenAddressButton) return false;
  ShellExecuteW(nullptr, L"open", wide(address), nullptr, nullptr, SW_SHOWNORMAL);
  return true;
}

}  // namespace tessaron
