/*
 * Creates, shows, paints and tears down the one background window of the process.
 * createBackgroundWindow builds a BackgroundWindow, which owns a painter made from the settings.
 * It registers the wide class and creates the window, falling back to an 8-bit class when that
 * fails, then keeps the object in g_background and registers its destruction with the exit
 * routine. The window procedure finds the object through GWLP_USERDATA, stored at WM_NCCREATE.
 * Painting goes through an off-screen bitmap that is rebuilt only when the client size changes.
 */
#include "ui/background_window_win.h"

#include <memory>
#include <optional>

#include "platform/win_text_win.h"
#include "run/exit_routine_win.h"
#include "run/program_icons_win.h"
#include "ui/background_placement.h"
#include "ui/paint_background_win.h"
#include "ui/paint_gdi_win.h"

namespace tessaron {
namespace {

constexpr char kBackgroundWindowClassAnsi[] = "RUR Window Class";
constexpr UINT kClassStyle = CS_HREDRAW | CS_VREDRAW;
// Picture files above 256 MiB are not read; this also keeps the size within the DWORD that
// ReadFile takes.
constexpr uint64_t kMaxPictureFileBytes = 256ull << 20;

class BackgroundWindow {
 public:
  explicit BackgroundWindow(const BackgroundSettings& settings) : painter_(settings) {}
  BackgroundWindow(const BackgroundWindow&) = delete;
  BackgroundWindow& operator=(const BackgroundWindow&) = delete;
  // window_ is null once WM_NCDESTROY has passed, so a window destroyed elsewhere is not destroyed
  // again.
  ~BackgroundWindow() {
    if (window_) DestroyWindow(window_);
  }

  bool create(const BackgroundSettings& settings, HICON largeIcon, HICON smallIcon);
  void show(bool maximized, bool minimized);
  HWND handle() const { return window_; }

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // False for messages left to the default procedure.
  bool onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void drawClient(HDC dc, const RECT& area);

  HWND window_ = nullptr;
  BackgroundPlacement placement_;
  BackgroundPainter painter_;
  // The painted client area, kept until the size changes: dialogs moving over the window
  // repaint it often, and the text fitting creates a font per step.
  BitmapObject cache_;
  // The client size the cache_ bitmap was made and painted for.
  PaintSize cacheSize_;
};

// Resetting or replacing this pointer destroys the window through the destructor.
std::unique_ptr<BackgroundWindow> g_background;

// Null when the system does not report the work area; placeBackground then maximises.
std::optional<PaintRect> primaryWorkArea() {
  RECT area;
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return std::nullopt;
  return PaintRect{area.left, area.top, area.right, area.bottom};
}

// Returns true at once when the class already exists in this module, so later windows reuse the
// first registration and its icons.
bool registerWideClass(HINSTANCE instance, WNDPROC procedure, HICON largeIcon, HICON smallIcon) {
  WNDCLASSEXW existing = {};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(instance, wide(kBackgroundWindowClass), &existing)) return true;
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = kClassStyle;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = largeIcon;
  windowClass.hIconSm = smallIcon;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.lpszClassName = wide(kBackgroundWindowClass);
  return RegisterClassExW(&windowClass) != 0;
}

// Systems without the wide window functions get an 8-bit class of the same name.
void registerAnsiClass(HINSTANCE instance, WNDPROC procedure, HICON largeIcon) {
  WNDCLASSA existing = {};
  // Failure to register is not reported here; it shows up as CreateWindowExA failing.
  if (GetClassInfoA(instance, kBackgroundWindowClassAnsi, &existing)) return;
  WNDCLASSA windowClass = {};
  windowClass.style = kClassStyle;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = largeIcon;
  windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.lpszClassName = kBackgroundWindowClassAnsi;
  RegisterClassA(&windowClass);
}

bool BackgroundWindow::create(const BackgroundSettings& settings, HICON largeIcon, HICON smallIcon) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // Computed before creation so the window is created at its final rectangle.
  placement_ = placeBackground(primaryWorkArea(), settings.maximized);
  const PaintRect& r = placement_.rect;
  if (registerWideClass(instance, procedure, largeIcon, smallIcon)) {
    // The return value is not needed: the procedure stores the handle in window_ during
    // WM_NCCREATE, from the `this` passed as the creation parameter.
    CreateWindowExW(0, wide(kBackgroundWindowClass), wide(settings.taskbarText), WS_POPUP, r.left, r.top,
                    r.width(), r.height(), nullptr, nullptr, instance, this);
  }
  // Reached when the wide class could not be registered or the wide window could not be made.
  if (!window_) {
    registerAnsiClass(instance, procedure, largeIcon);
    std::string caption = utf16ToAnsi(settings.taskbarText);
    CreateWindowExA(0, kBackgroundWindowClassAnsi, caption.c_str(), WS_POPUP, r.left, r.top, r.width(), r.height(),
                    nullptr, nullptr, instance, this);
  }
  if (!window_) return false;
  // Sets the window's own icons too; the 8-bit class carries no small icon.
  if (largeIcon) SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(largeIcon));
  if (smallIcon) SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
  return true;
}

void BackgroundWindow::show(bool maximized, bool minimized) {
  ShowWindow(window_, SW_HIDE);
  // Either the caller or the placement can ask for maximised; otherwise the window shows at the
  // rectangle it was created with.
  ShowWindow(window_, maximized || placement_.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  if (minimized) ShowWindow(window_, SW_MINIMIZE);
  SetActiveWindow(window_);
  // Sends WM_PAINT at once, so the background is drawn before the first dialog.
  UpdateWindow(window_);
}

LRESULT CALLBACK BackgroundWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Zero until WM_NCCREATE; messages before it take the default path.
  auto* self = reinterpret_cast<BackgroundWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    // lpCreateParams sits at the same place in the wide and the 8-bit CREATESTRUCT.
    self = static_cast<BackgroundWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->window_ = window;
  }
  // After WM_NCDESTROY clears window_, later messages for this handle also take the default path.
  if (self && self->window_ == window) {
    LRESULT result = 0;
    bool handled = self->onMessage(message, wParam, lParam, result);
    if (message == WM_NCDESTROY) self->window_ = nullptr;
    if (handled) return result;
  }
  // The default procedure must match the window's character width, wide or 8-bit.
  return IsWindowUnicode(window) ? DefWindowProcW(window, message, wParam, lParam)
                                 : DefWindowProcA(window, message, wParam, lParam);
}

bool BackgroundWindow::onMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  switch (message) {
    case WM_ERASEBKGND:
      result = 1;  // WM_PAINT covers the whole area from the cache
      return true;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window_, &paint);
      if (dc) drawClient(dc, paint.rcPaint);
      // EndPaint is called even when BeginPaint gave no device context.
      EndPaint(window_, &paint);
      return true;
    }
    // Draws the whole client into the device context the sender supplies in wParam.
    case WM_PRINTCLIENT: {
      RECT client;
      GetClientRect(window_, &client);
      drawClient(reinterpret_cast<HDC>(wParam), client);
      return true;
    }
    case WM_SIZE:
      // The next paint rebuilds the cache at the new size; returning false lets the default
      // procedure see WM_SIZE too.
      cache_.reset();
      return false;
    case WM_CLOSE:
      return true;  // the window has no close button and stays until the run ends
    default:
      return false;
  }
}

// Paints the full client into cache_ only when it is missing or of another size, then copies just
// the requested area. Example: after a resize to 1024 x 768 a new bitmap is painted once, and
// later paints for a region uncovered by a dialog only copy that region.
void BackgroundWindow::drawClient(HDC dc, const RECT& area) {
  RECT client;
  GetClientRect(window_, &client);
  PaintSize size{client.right, client.bottom};
  // A minimised window has an empty client area; nothing is drawn.
  if (size.width <= 0 || size.height <= 0) return;
  MemoryDc memory(dc);
  if (!cache_ || !(cacheSize_ == size)) {
    // When the memory device context or the bitmap fails, cache_ stays empty and the next paint
    // tries again.
    cache_.reset(memory ? CreateCompatibleBitmap(dc, size.width, size.height) : nullptr);
    cacheSize_ = size;
    if (cache_) {
      SelectedObject selected(memory.get(), cache_.get());
      painter_.paint(memory.get(), size);
    }
  }
  if (!cache_) {
    painter_.paint(dc, size);  // no memory for the cache: straight onto the window
    return;
  }
  SelectedObject selected(memory.get(), cache_.get());
  // Source and destination use the same coordinates, as the cache mirrors the client area.
  BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory.get(), area.left, area.top,
         SRCCOPY);
}

}  // namespace

HWND createBackgroundWindow(const BackgroundSettings& settings, bool minimized, HICON largeIcon, HICON smallIcon) {
  // Any earlier window goes first, keeping one per process.
  destroyBackgroundWindow();
  const ProgramIcons& icons = programIcons();
  auto window = std::make_unique<BackgroundWindow>(settings);
  // On failure the object and its painter are freed here and g_background stays empty.
  if (!window->create(settings, largeIcon ? largeIcon : icons.large, smallIcon ? smallIcon : icons.small)) {
    return nullptr;
  }
  g_background = std::move(window);
  registerExitStep(ExitStep::DestroyBackgroundWindow, destroyBackgroundWindow);
  g_background->show(settings.maximized, minimized);
  return g_background->handle();
}

HWND backgroundWindow() { return g_background ? g_background->handle() : nullptr; }

void bringBackgroundForward() {
  HWND window = backgroundWindow();
  if (!window) return;
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetForegroundWindow(window);
}

void destroyBackgroundWindow() {
  if (!g_background) return;
  // Minimised before the destructor destroys it.
  if (HWND window = g_background->handle()) ShowWindow(window, SW_MINIMIZE);
  g_background.reset();
}

void showInstallerBackground(const InstallProject& project, const RunSwitches& switches) {
  if (!installerShowsBackground(project, switches.silent)) return;
  createBackgroundWindow(backgroundSettingsFromProject(project), switches.backgroundMinimized);
}

std::vector<uint8_t> readBackgroundPictureFile(const std::u16string& path) {
  std::vector<uint8_t> bytes;
  HANDLE file = CreateFileW(wide(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  LARGE_INTEGER size = {};
  // A zero size, an unreadable size or one above the cap leaves the result empty.
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && uint64_t(size.QuadPart) <= kMaxPictureFileBytes) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // A short read counts as failure.
    if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read != bytes.size()) {
      bytes.clear();
    }
  }
  CloseHandle(file);
  return bytes;
}

}  // namespace tessaron
