/*
 * Wraps the shell's folder browser. browse() shows it, optionally rooted at an item id list,
 * preselects a start path through its callback and turns the chosen item into a file-system path.
 * The Start-menu variant roots it at the Programs folder and reports the choice relative to that
 * folder.
 */
#include "ui/wizard_folder_browser_win.h"

#include <shlobj.h>

#include "core/path_text.h"
#include "core/text.h"
#include "platform/win_text_win.h"

namespace tessaron {
namespace {

// Owns an item id list the shell allocated.
class ItemIdList {
 public:
  // Frees its list with CoTaskMemFree, the shell's allocator; out() hands its address to functions
  // that fill it.
  explicit ItemIdList(PIDLIST_ABSOLUTE list = nullptr) : list_(list) {}
  ~ItemIdList() {
    if (list_) CoTaskMemFree(list_);
  }
  ItemIdList(const ItemIdList&) = delete;
  ItemIdList& operator=(const ItemIdList&) = delete;
  PIDLIST_ABSOLUTE get() const { return list_; }
  PIDLIST_ABSOLUTE* out() { return &list_; }

 private:
  PIDLIST_ABSOLUTE list_;
};

int CALLBACK selectStart(HWND browser, UINT message, LPARAM, LPARAM start) {
  // TRUE in wParam tells the browser that lParam is a path string; a zero lParam, used for an
  // empty start, skips preselection.
  if (message == BFFM_INITIALIZED && start) SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, start);
  return 0;
}

std::optional<std::u16string> browse(HWND owner, const std::u16string& prompt, const std::u16string& start,
                                     PCIDLIST_ABSOLUTE root) {
  wchar_t display[MAX_PATH] = {};
  BROWSEINFOW info = {};
  info.hwndOwner = owner;
  info.pidlRoot = root;
  info.pszDisplayName = display;
  info.lpszTitle = wide(prompt);
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  info.lpfn = selectStart;
  // The pointer stays valid because `start` outlives the modal browser call.
  info.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(wide(start));
  ItemIdList chosen(SHBrowseForFolderW(&info));
  if (!chosen.get()) return std::nullopt;
  wchar_t path[MAX_PATH] = {};
  // A chosen item with no file-system path is reported like a cancel.
  if (!SHGetPathFromIDListW(chosen.get(), path)) return std::nullopt;
  return fromWide(path);
}

}  // namespace

std::optional<std::u16string> browseForFolder(HWND owner, const std::u16string& prompt, const std::u16string& start) {
  return browse(owner, prompt, start, nullptr);
}

std::optional<std::u16string> browseForStartMenuFolder(HWND owner, const std::u16string& prompt,
                                                       const std::u16string& current, bool allUsers) {
  ItemIdList root;
  if (FAILED(SHGetSpecialFolderLocation(owner, allUsers ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS, root.out()))) {
    return std::nullopt;
  }
  wchar_t rootPath[MAX_PATH] = {};
  if (!SHGetPathFromIDListW(root.get(), rootPath)) return std::nullopt;
  std::u16string programs = fromWide(rootPath);
  std::optional<std::u16string> chosen = browse(owner, prompt, joinPath(programs, current), root.get());
  if (!chosen) return std::nullopt;
  // A choice outside the Programs folder, or the folder itself, yields the empty string, meaning
  // the menu itself. With Programs at C:\P and a choice of C:\P\Tools\Extra, the result is
  // Tools\Extra once leading backslashes are stripped.
  if (chosen->size() <= programs.size() || !startsWithIgnoreCase(*chosen, programs)) return std::u16string();
  std::u16string relative = chosen->substr(programs.size());
  while (!relative.empty() && relative.front() == u'\\') relative.erase(0, 1);
  return relative;
}

}  // namespace tessaron
