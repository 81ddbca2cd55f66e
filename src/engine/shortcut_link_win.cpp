/*
 * Builds .lnk files through the shell's COM link object. createShortcut wraps saveLink so that an
 * exception becomes false with ERROR_GEN_FAILURE. saveLink sets the path, icon, arguments, working
 * folder and optional application id on an IShellLinkW, then saves through IPersistFile. ComHolder
 * releases every interface it got on every return path, and succeeded turns a failing HRESULT into
 * the thread's last error, so callers read the reason with GetLastError. CoCreateInstance needs
 * COM initialized on the calling thread; nothing here initializes it.
 */
#include "engine/shortcut_link_win.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <propidl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "engine/shortcut_rules.h"
#include "platform/win_text_win.h"

namespace tessaron {
namespace {

// The property of a link that names the application it belongs to (taskbar grouping and
// notifications on Windows 10 and later).
constexpr PROPERTYKEY kAppUserModelIdKey = {{0x9F4C2855, 0x9F79, 0x4B39, {0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3}}, 5};

// Owns one COM interface pointer. It starts null and releases the pointer on destruction if set,
// and copying is deleted so each pointer is released once. Hand out() or outVoid() only to a
// creation call while the holder is still null, since a held pointer would be overwritten without
// Release.
template <typename T>
class ComHolder {
 public:
  ComHolder() = default;
  ~ComHolder() {
    if (pointer_) pointer_->Release();
  }
  ComHolder(const ComHolder&) = delete;
  ComHolder& operator=(const ComHolder&) = delete;
  T** out() { return &pointer_; }
  void** outVoid() { return reinterpret_cast<void**>(&pointer_); }
  T* operator->() const { return pointer_; }

 private:
  T* pointer_ = nullptr;
};

bool succeeded(HRESULT result) {
  if (SUCCEEDED(result)) return true;
  // A Win32-facility HRESULT gives back its original code; for example, 0x80070005 becomes 5
  // (access denied). Any other HRESULT is stored whole as the last error.
  SetLastError(HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result) : static_cast<DWORD>(result));
  return false;
}

bool setAppId(IShellLinkW* link, const std::u16string& appId) {
  ComHolder<IPropertyStore> store;
  if (!succeeded(link->QueryInterface(IID_IPropertyStore, store.outVoid()))) return false;
  PROPVARIANT value;
  PropVariantInit(&value);
  // The byte count includes the terminating null. char16_t and wchar_t are both two bytes on
  // Windows, so the id's buffer is copied as it is.
  size_t bytes = (appId.size() + 1) * sizeof(wchar_t);
  value.vt = VT_LPWSTR;
  value.pwszVal = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (!value.pwszVal) return false;
  memcpy(value.pwszVal, appId.c_str(), bytes);
  bool ok = succeeded(store->SetValue(kAppUserModelIdKey, value)) && succeeded(store->Commit());
  // Frees the CoTaskMemAlloc string on both the success and the failure path.
  PropVariantClear(&value);
  return ok;
}

bool saveLink(const std::u16string& linkPath, const std::u16string& target, const std::u16string& arguments,
              const std::u16string& workingFolder, const std::u16string& icon, const std::u16string& appId) {
  ComHolder<IShellLinkW> link;
  if (!succeeded(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.outVoid()))) {
    return false;
  }
  if (!succeeded(link->SetPath(wide(target)))) return false;
  if (!succeeded(link->SetIconLocation(wide(icon.empty() ? target : icon), 0))) return false;
  if (!arguments.empty() && !succeeded(link->SetArguments(wide(arguments)))) return false;
  std::u16string folder = linkWorkingFolder(workingFolder);
  if (!folder.empty() && !succeeded(link->SetWorkingDirectory(wide(folder)))) return false;
  // operator->() is used here only to get the raw pointer for setAppId, which takes no ownership.
  if (!appId.empty() && !setAppId(link.operator->(), appId)) return false;

  ComHolder<IPersistFile> file;
  if (!succeeded(link->QueryInterface(IID_IPersistFile, file.outVoid()))) return false;
  std::u16string path = linkFilePath(linkPath);
  // An old link of the same name is deleted first. The delete's result is ignored because Save
  // reports any real failure.
  DeleteFileW(wide(path));
  return succeeded(file->Save(wide(path), FALSE));
}

}  // namespace

bool createShortcut(const std::u16string& linkPath, const std::u16string& target, const std::u16string& arguments,
                    const std::u16string& workingFolder, const std::u16string& icon, const std::u16string& appId) {
  try {
    return saveLink(linkPath, target, arguments, workingFolder, icon, appId);
  } catch (...) {
    SetLastError(ERROR_GEN_FAILURE);
    return false;
  }
}

}  // namespace tessaron
