/*
 * Reads a file's version resource through version.dll functions looked up once at run time, so a
 * missing library or export yields no version instead of an error. versionBlock copies the whole
 * resource into a buffer, and the two public functions query that buffer: one for the translated
 * FileVersion string, one for the numeric fixed-info record.
 */
#include "platform/file_version_win.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "platform/win_text_win.h"

namespace tessaron {
namespace {

struct VersionApi {
  using SizeFn = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
  using InfoFn = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
  using QueryFn = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);
  SizeFn size = nullptr;
  InfoFn info = nullptr;
  QueryFn query = nullptr;
};

const VersionApi& versionApi() {
  // Built once on the first call; the module is never freed, so the pointers stay valid for the
  // process, and any export not found stays null.
  static const VersionApi api = [] {
    VersionApi loaded;
    if (HMODULE module = LoadLibraryW(L"version.dll")) {
      loaded.size = reinterpret_cast<VersionApi::SizeFn>(
          reinterpret_cast<void*>(GetProcAddress(module, "GetFileVersionInfoSizeW")));
      loaded.info = reinterpret_cast<VersionApi::InfoFn>(
          reinterpret_cast<void*>(GetProcAddress(module, "GetFileVersionInfoW")));
      loaded.query = reinterpret_cast<VersionApi::QueryFn>(
          reinterpret_cast<void*>(GetProcAddress(module, "VerQueryValueW")));
    }
    return loaded;
  }();
  return api;
}

// Four lower-case hex digits, as the name of a version block's language and code page.
std::u16string hexWord(WORD value) {
  // Filled from the last digit toward the first: 0x0409 becomes "0409".
  std::u16string text(4, u'0');
  for (int i = 3; i >= 0; --i, value >>= 4) text[i] = u"0123456789abcdef"[value & 0xF];
  return text;
}

std::vector<uint8_t> versionBlock(const std::u16string& path) {
  const VersionApi& api = versionApi();
  // All three pointers are checked here, so a non-empty block also means query may be called
  // without a check of its own.
  if (!api.size || !api.info || !api.query) return {};
  DWORD ignored = 0;
  // The size is asked first so the buffer fits; zero means no resource or a failed call.
  DWORD size = api.size(wide(path), &ignored);
  if (size == 0) return {};
  std::vector<uint8_t> block(size);
  if (!api.info(wide(path), 0, size, block.data())) return {};
  return block;
}

}  // namespace

std::optional<std::u16string> fileVersionString(const std::u16string& path) {
  std::vector<uint8_t> block = versionBlock(path);
  if (block.empty()) return std::nullopt;
  const VersionApi& api = versionApi();
  std::u16string subBlock = u"\\StringFileInfo\\040904B0\\FileVersion";
  struct Translation {
    WORD language;
    WORD codePage;
  };
  Translation* translations = nullptr;
  UINT length = 0;
  // length counts bytes; at least one language and code-page pair must be present before the first
  // is read.
  if (api.query(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length) &&
      length >= sizeof(Translation)) {
    // Example: language 0x0409 with code page 0x04B0 gives "\StringFileInfo\040904b0\FileVersion".
    subBlock = u"\\StringFileInfo\\" + hexWord(translations->language) + hexWord(translations->codePage) +
               u"\\FileVersion";
  }
  wchar_t* text = nullptr;
  if (!api.query(block.data(), wide(subBlock), reinterpret_cast<void**>(&text), &length) || !text) {
    return std::nullopt;
  }
  return fromWide(text);
}

std::optional<std::string> fixedFileVersion(const std::u16string& path) {
  std::vector<uint8_t> block = versionBlock(path);
  if (block.empty()) return std::nullopt;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!versionApi().query(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed) {
    return std::nullopt;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu", static_cast<unsigned long>(HIWORD(fixed->dwFileVersionMS)),
                static_cast<unsigned long>(LOWORD(fixed->dwFileVersionMS)),
                static_cast<unsigned long>(HIWORD(fixed->dwFileVersionLS)),
                static_cast<unsigned long>(LOWORD(fixed->dwFileVersionLS)));
  return std::string(text);
}

}  // namespace tessaron
