/*
 * Prints or saves the viewer's content on request from its context menu. The print and save
 * dialogs are looked up in comdlg32.dll at run time. Small owner classes release the printer
 * context, its memory blocks and the output file on every path. Printing lays the document out
 * page by page in twips, with a three-quarter-inch margin; saving streams it out as RTF through a
 * write callback. Every failure ends in an error box that adds the system's error text, after
 * which the focus returns to the owner.
 */
#include "ui/wizard_viewer_output_win.h"

#include <commdlg.h>
#include <richedit.h>

#include "platform/win_text_win.h"
#include "ui/wizard_message_box_win.h"

namespace tessaron {
namespace {

constexpr char16_t kPrintCaption[] = u"Print";
constexpr char16_t kPrintFailed[] = u"Failed to print.  ";
constexpr char16_t kSaveCaption[] = u"Save As";
constexpr char16_t kSaveFailed[] = u"Failed to save.  ";
constexpr wchar_t kRichTextFilter[] = L"Rich-text documents (*.rtf)\0*.rtf\0";
constexpr int kTwipsPerInch = 1440;
constexpr int kPrintMarginTwips = kTwipsPerInch * 3 / 4;

// The common dialogs stay loaded once needed; loaded by name from the system folder.
FARPROC commonDialogFunction(const char* name) {
  // Loaded once per process by a function-local static. A null result makes every lookup fail.
  static HMODULE library = LoadLibraryW(L"comdlg32.dll");
  return library ? GetProcAddress(library, name) : nullptr;
}

template <typename Function>
Function commonDialog(const char* name) {
  // Going through void* converts the FARPROC to the wanted function-pointer type.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(commonDialogFunction(name)));
}

// Owns the global memory blocks and the device context the print dialog hands back.
class PrintRequest {
 public:
  PrintRequest() {
    request_.lStructSize = sizeof request_;
    // PD_RETURNDC makes the dialog return a device context for the chosen printer in hDC, which
    // the destructor deletes.
    request_.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE;
  }
  ~PrintRequest() {
    if (request_.hDC) DeleteDC(request_.hDC);
    if (request_.hDevMode) GlobalFree(request_.hDevMode);
    if (request_.hDevNames) GlobalFree(request_.hDevNames);
  }
  PrintRequest(const PrintRequest&) = delete;
  PrintRequest& operator=(const PrintRequest&) = delete;
  PRINTDLGW* get() { return &request_; }

 private:
  PRINTDLGW request_ = {};
};

class OwnedFile {
 public:
  explicit OwnedFile(HANDLE file) : file_(file) {}
  ~OwnedFile() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  OwnedFile(const OwnedFile&) = delete;
  OwnedFile& operator=(const OwnedFile&) = delete;
  HANDLE get() const { return file_; }

 private:
  HANDLE file_;
};

void reportFailure(HWND owner, const char16_t* failure, const char16_t* caption, DWORD error) {
  showWizardMessageBox(std::u16string(failure) + systemErrorText(error), caption, MB_OK | MB_ICONERROR);
  SetFocus(owner);
}

// Prints every page of the document; false with the last error set when a step fails.
bool printPages(HDC printer, HWND viewer, const std::u16string& title) {
  int dpiX = GetDeviceCaps(printer, LOGPIXELSX);
  int dpiY = GetDeviceCaps(printer, LOGPIXELSY);
  if (dpiX <= 0 || dpiY <= 0) return false;
  // The paper size in twips. At 600 dpi, a physical width of 5100 pixels gives 5100 × 1440 / 600 =
  // 12240 twips, which is 8.5 inches. Each margin is 1080 twips.
  RECT page = {0, 0, MulDiv(GetDeviceCaps(printer, PHYSICALWIDTH), kTwipsPerInch, dpiX),
               MulDiv(GetDeviceCaps(printer, PHYSICALHEIGHT), kTwipsPerInch, dpiY)};
  RECT printable = {page.left + kPrintMarginTwips, page.top + kPrintMarginTwips, page.right - kPrintMarginTwips,
                    page.bottom - kPrintMarginTwips};
  DOCINFOW document = {};
  document.cbSize = sizeof document;
  document.lpszDocName = wide(title);
  if (StartDocW(printer, &document) <= 0) return false;
  // Codepage 1200 with GTL_NUMCHARS asks for the length in UTF-16 characters, the unit
  // EM_FORMATRANGE's indexes count in.
  GETTEXTLENGTHEX lengthRequest = {GTL_NUMCHARS, 1200};
  LONG length = static_cast<LONG>(SendMessageW(viewer, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&lengthRequest), 0));
  FORMATRANGE range = {};
  range.hdc = printer;
  range.hdcTarget = printer;
  range.rcPage = page;
  LONG next = 0;
  bool ok = true;
  do {
    LONG start = next;
    // Reset for every page, because the control writes back the area it actually filled.
    range.rc = printable;
    range.chrg = {start, -1};
    if (StartPage(printer) <= 0) {
      ok = false;
      break;
    }
    // Renders as much as fits from `start` and returns the index of the first character left over,
    // which becomes the next page's start.
    next = static_cast<LONG>(SendMessageW(viewer, EM_FORMATRANGE, TRUE, reinterpret_cast<LPARAM>(&range)));
    if (EndPage(printer) <= 0) {
      ok = false;
      break;
    }
    if (next <= start) break;  // nothing more fits: stop rather than print empty pages
  } while (next < length);
  // Frees the control's cached formatting information.
  SendMessageW(viewer, EM_FORMATRANGE, FALSE, 0);
  // The failing step's error is saved before EndDoc or AbortDoc can change it, and restored for
  // the caller.
  DWORD error = GetLastError();
  if (ok) ok = EndDoc(printer) > 0;
  else AbortDoc(printer);
  SetLastError(error);
  return ok;
}

DWORD CALLBACK writeToFile(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* written) {
  DWORD done = 0;
  if (!WriteFile(reinterpret_cast<HANDLE>(cookie), buffer, static_cast<DWORD>(size), &done, nullptr)) {
    *written = 0;
    // A nonzero return stops the stream and becomes dwError. ERROR_WRITE_FAULT is used when no
    // error code is set, so a failed write is never taken as success.
    return GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
  }
  *written = static_cast<LONG>(done);
  return 0;
}

}  // namespace

void printViewerDocument(HWND owner, HWND viewer) {
  auto printDialog = commonDialog<BOOL(WINAPI*)(LPPRINTDLGW)>("PrintDlgW");
  auto dialogError = commonDialog<DWORD(WINAPI*)()>("CommDlgExtendedError");
  if (!printDialog || !dialogError) {
    reportFailure(owner, kPrintFailed, kPrintCaption, GetLastError());
    return;
  }
  PrintRequest request;
  request.get()->hwndOwner = owner;
  if (!printDialog(request.get())) {
    // Cancelled: nothing to say. Anything else is a failure to print.
    if (dialogError() != 0) reportFailure(owner, kPrintFailed, kPrintCaption, GetLastError());
    return;
  }
  wchar_t title[256] = {};
  // The owner's caption, up to 255 characters, names the print job.
  GetWindowTextW(owner, title, 256);
  if (!printPages(request.get()->hDC, viewer, fromWide(title))) {
    reportFailure(owner, kPrintFailed, kPrintCaption, GetLastError());
  }
}

void saveViewerDocument(HWND owner, HWND viewer) {
  auto saveDialog = commonDialog<BOOL(WINAPI*)(LPOPENFILENAMEW)>("GetSaveFileNameW");
  if (!saveDialog) {
    reportFailure(owner, kSaveFailed, kSaveCaption, GetLastError());
    return;
  }
  wchar_t path[MAX_PATH] = {};
  OPENFILENAMEW request = {};
  request.lStructSize = sizeof request;
  request.hwndOwner = owner;
  request.lpstrFilter = kRichTextFilter;
  request.lpstrFile = path;
  request.nMaxFile = MAX_PATH;
  request.lpstrTitle = L"Save As";
  // A name typed without an extension gets ".rtf". OFN_NOCHANGEDIR keeps the process's current
  // directory as it was.
  request.lpstrDefExt = L"rtf";
  request.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  // Cancelling the dialog ends quietly.
  if (!saveDialog(&request)) return;
  // CREATE_ALWAYS replaces an existing file, which the overwrite prompt has already confirmed. No
  // sharing is allowed while the file is written.
  OwnedFile file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    reportFailure(owner, kSaveFailed, kSaveCaption, GetLastError());
    return;
  }
  EDITSTREAM stream = {};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(file.get());
  stream.pfnCallback = writeToFile;
  // The content always goes out as RTF, plain-text documents included.
  SendMessageW(viewer, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream));
  if (stream.dwError != 0) reportFailure(owner, kSaveFailed, kSaveCaption, stream.dwError);
}

}  // namespace tessaron
