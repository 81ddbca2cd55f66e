/*
 * Starts a program through the desktop shell's automation objects. It finds the desktop in the
 * shell windows collection, walks from there to the active shell view's background object, takes
 * that object's Application, and calls ShellExecute on it. ComRef and Bstr release every interface
 * and string on each return path, in reverse order of declaration. Each step must succeed, and the
 * first failure returns false before anything is started.
 */
#include "platform/unelevated_launch_win.h"

#include <windows.h>
#include <exdisp.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "platform/win_text_win.h"

namespace tessaron {
namespace {

// Spelled out here: not every import library carries these identifiers.
constexpr CLSID kShellWindows = {0x9ba05972, 0xf6a8, 0x11cf, {0xa4, 0x42, 0x00, 0xa0, 0xc9, 0x0a, 0x8f, 0x39}};
constexpr IID kIShellWindows = {0x85cb6900, 0x4d95, 0x11cf, {0x96, 0x0c, 0x00, 0x80, 0xc7, 0xf4, 0xee, 0x85}};
constexpr GUID kTopLevelBrowser = {0x4c96be40, 0x915c, 0x11cf, {0x99, 0xd3, 0x00, 0xaa, 0x00, 0x4a, 0xe8, 0x37}};
constexpr IID kIServiceProvider = {0x6d5140c1, 0x7436, 0x11ce, {0x80, 0x34, 0x00, 0xaa, 0x00, 0x60, 0x09, 0xfa}};
constexpr IID kIShellBrowser = {0x000214e2, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kIDispatch = {0x00020400, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// The shell folder view's dual interface, {E7A1AF80-4D96-11CF-960C-0080C7F4EE85}.
constexpr IID kIShellFolderViewDual = {0xe7a1af80, 0x4d96, 0x11cf, {0x96, 0x0c, 0x00, 0x80, 0xc7, 0xf4, 0xee, 0x85}};
constexpr IID kIShellDispatch2 = {0xa4c6892c, 0x3ba9, 0x11d2, {0x9d, 0xea, 0x00, 0xc0, 0x4f, 0xb1, 0x61, 0x62}};

// Owns one COM interface pointer.
template <typename Interface>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (pointer_) pointer_->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  // For calls that hand back a pointer through void**. The call writes straight into pointer_, so
  // the ComRef must be empty beforehand, or the interface it held would never be released.
  void** out() { return reinterpret_cast<void**>(&pointer_); }
  // The typed form, for methods that take Interface** directly.
  Interface** typedOut() { return &pointer_; }

 private:
  Interface* pointer_ = nullptr;
};

// Owns one BSTR.
class Bstr {
 public:
  // Allocates a BSTR copy of the text, which this object frees when it is destroyed.
  explicit Bstr(const std::u16string& text) : text_(SysAllocString(wide(text))) {}
  ~Bstr() { SysFreeString(text_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return text_; }

 private:
  BSTR text_;
};

// The variant only borrows the BSTR. Nothing here calls VariantClear on it, so the owning Bstr
// remains the one that frees the string.
VARIANT textVariant(BSTR text) {
  VARIANT value;
  VariantInit(&value);
  V_VT(&value) = VT_BSTR;
  V_BSTR(&value) = text;
  return value;
}

}  // namespace

bool startThroughDesktopShell(const std::u16string& program, const std::u16string& arguments,
                              const std::u16string& folder) {
  ComRef<IShellWindows> windows;
  // CLSCTX_LOCAL_SERVER asks for the object in the running shell's process, so the later calls are
  // carried out there.
  if (FAILED(CoCreateInstance(kShellWindows, nullptr, CLSCTX_LOCAL_SERVER, kIShellWindows, windows.out()))) {
    return false;
  }
  // The desktop's CSIDL names the window to find; none stays VT_EMPTY for the unused root
  // argument.
  VARIANT desktop;
  VariantInit(&desktop);
  V_VT(&desktop) = VT_I4;
  V_I4(&desktop) = CSIDL_DESKTOP;
  VARIANT none;
  VariantInit(&none);
  long window = 0;
  ComRef<IDispatch> found;
  // S_FALSE means no desktop window: only S_OK gives a usable object.
  if (windows->FindWindowSW(&desktop, &none, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, found.typedOut()) != S_OK ||
      !found) {
    return false;
  }
  ComRef<IServiceProvider> services;
  ComRef<IShellBrowser> browser;
  ComRef<IShellView> view;
  ComRef<IDispatch> background;
  ComRef<IShellFolderViewDual> folderView;
  ComRef<IDispatch> application;
  ComRef<IShellDispatch2> shell;
  // The chain runs from the desktop window's service provider to the top-level browser, then to
  // its active view and the view's background as IDispatch, then to the folder view's dual
  // interface, whose Application is queried for IShellDispatch2. The null checks cover calls that
  // can succeed yet return no object.
  if (FAILED(found->QueryInterface(kIServiceProvider, services.out())) ||
      FAILED(services->QueryService(kTopLevelBrowser, kIShellBrowser, browser.out())) ||
      FAILED(browser->QueryActiveShellView(view.typedOut())) || !view ||
      FAILED(view->GetItemObject(SVGIO_BACKGROUND, kIDispatch, background.out())) ||
      FAILED(background->QueryInterface(kIShellFolderViewDual, folderView.out())) ||
      FAILED(folderView->get_Application(application.typedOut())) || !application ||
      FAILED(application->QueryInterface(kIShellDispatch2, shell.out()))) {
    return false;
  }
  // These must outlive the ShellExecute call, since the variants built from them only borrow their
  // strings.
  Bstr file(program);
  Bstr argumentText(arguments);
  Bstr directory(folder);
  Bstr verb(u"open");
  VARIANT show;
  VariantInit(&show);
  V_VT(&show) = VT_I4;
  V_I4(&show) = SW_SHOWNORMAL;
  // The result only says whether the shell accepted the request; the started program's own outcome
  // is not seen here.
  return SUCCEEDED(shell->ShellExecute(file.get(), textVariant(argumentText.get()), textVariant(directory.get()),
                                       textVariant(verb.get()), show));
}

}  // namespace tessaron
