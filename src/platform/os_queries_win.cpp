/*
 * Wraps three Win32 calls whose buffers are sized from what the call itself reports, returning
 * UTF-16 text, or empty or nullopt on failure. OpenedKey ties a registry handle to a scope, so
 * every early return of readRegistryText closes the key.
 */
#include "platform/os_queries_win.h"

#include <vector>

#include "platform/win_text_win.h"

namespace tessaron {
namespace {

class OpenedKey {
 public:
  OpenedKey(HKEY root, const wchar_t* path) {
    // A failed open resets the handle to nullptr, which get() exposes to the caller and the
    // destructor uses to skip closing.
    if (RegOpenKeyExW(root, path, 0, KEY_QUERY_VALUE, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~OpenedKey() {
    if (key_) RegCloseKey(key_);
  }
  OpenedKey(const OpenedKey&) = delete;
  OpenedKey& operator=(const OpenedKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

std::u16string readRegistryText(HKEY root, const wchar_t* keyPath, const wchar_t* valueName,
                                size_t maxChars) {
  OpenedKey key(root, keyPath);
  if (!key.get()) return {};
  // The value may change between the size query and the read; a few rounds settle it.
  DWORD type = 0;
  DWORD size = 0;
  std::vector<wchar_t> buffer;
  for (int attempt = 0; attempt < 4; ++attempt) {
    LSTATUS status = RegQueryValueExW(key.get(), valueName, nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
    // One zero-filled character more than the reported bytes: a 10-byte value gives 6 characters,
    // and 12 bytes are offered to the read.
    buffer.assign(size / sizeof(wchar_t) + 1, L'\0');
    DWORD readSize = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    status = RegQueryValueExW(key.get(), valueName, nullptr, &type,
                              reinterpret_cast<BYTE*>(buffer.data()), &readSize);
    // The value grew since the size query; after four such rounds the result is empty.
    if (status == ERROR_MORE_DATA) continue;
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
    // readSize holds the bytes actually written; cutting at the first NUL also drops a stored
    // terminator before the maxChars cut applies.
    size_t length = readSize / sizeof(wchar_t);
    std::u16string text = fromWide(buffer.data(), length);
    text = text.substr(0, text.find(u'\0'));
    if (text.size() > maxChars) text.resize(maxChars);
    return text;
  }
  return {};
}

std::u16string environmentVariable(const wchar_t* name) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD length = GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // On success the returned length excludes the terminator. Example: a 300-character value first
    // returns 301 against 260 slots, the buffer grows to 301, and the next call returns 300.
    if (length < buffer.size()) {
      if (length >= kEnvironmentValueLimit) return {};
      return fromWide(buffer.data(), length);
    }
    // Too small: `length` is the size needed, terminator included.
    if (length - 1 >= kEnvironmentValueLimit) return {};
    buffer.assign(length, L'\0');
  }
}

std::optional<std::u16string> expandEnvironmentText(const std::u16string& text, size_t bufferChars) {
  // A zero-sized buffer cannot even hold the terminator.
  if (bufferChars == 0) return std::nullopt;
  std::vector<wchar_t> buffer(bufferChars, L'\0');
  DWORD needed = ExpandEnvironmentStringsW(wide(text), buffer.data(), static_cast<DWORD>(bufferChars));
  if (needed == 0) return std::nullopt;
  // needed counts the terminator, so a fitting expansion has needed <= bufferChars.
  if (needed > bufferChars) {
    // Too long: expand in full where the system can and cut; otherwise keep the part
    // the system left in the small buffer.
    std::vector<wchar_t> whole(needed, L'\0');
    DWORD wholeNeeded = ExpandEnvironmentStringsW(wide(text), whole.data(), needed);
    // The check skips the copy if the environment changed between the two calls. Example:
    // bufferChars 5 and expansion "abcdefgh" (needed 9) copy "abcde", and the next line leaves
    // "abcd".
    if (wholeNeeded != 0 && wholeNeeded <= needed) buffer.assign(whole.begin(), whole.begin() + bufferChars);
  }
  buffer.back() = L'\0';
  return fromWide(buffer.data());
}

}  // namespace tessaron
