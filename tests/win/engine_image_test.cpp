// What the engine executable itself promises before any code of it runs: a version
// resource, and static imports only from libraries that Windows always takes from the
// system folder, so that a DLL planted beside a downloaded installer is never loaded.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "engine_process.h"
#include "platform/win_text_win.h"

namespace tessaron::testing {
namespace {

std::vector<std::string> staticImports(const std::u16string& path) {
  std::vector<std::string> names;
  HMODULE image = LoadLibraryExW(wide(path), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  if (!image) return names;
  auto* base = reinterpret_cast<const unsigned char*>(image);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  auto* descriptor = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
  for (; directory.VirtualAddress && descriptor->Name; ++descriptor) {
    std::string name(reinterpret_cast<const char*>(base + descriptor->Name));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    names.push_back(name);
  }
  FreeLibrary(image);
  return names;
}

TEST(EngineImage, ImportsOnlyLibrariesThatAreAlwaysTakenFromTheSystem) {
  // The known DLLs of every supported Windows, plus comctl32, which the manifest binds to
  // the side-by-side common controls.
  const std::set<std::string> allowed = {
      "advapi32.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll", "imm32.dll", "kernel32.dll",
      "msvcrt.dll",   "ntdll.dll",    "ole32.dll",    "oleaut32.dll", "rpcrt4.dll", "setupapi.dll",
      "shell32.dll",  "shlwapi.dll",  "user32.dll",   "ws2_32.dll"};
  std::vector<std::string> imports = staticImports(enginePath());
  ASSERT_FALSE(imports.empty());
  for (const std::string& name : imports) {
    EXPECT_TRUE(allowed.count(name)) << name << " would be searched for beside the installer first";
  }
}

TEST(EngineImage, CarriesItsVersionResource) {
  std::u16string path = enginePath();
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(wide(path), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<unsigned char> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(wide(path), 0, size, block.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedLength = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedLength));
  EXPECT_EQ(fixed->dwFileVersionMS, (39u << 16) | 0u);
  EXPECT_EQ(fixed->dwFileVersionLS, 1u << 16);
  wchar_t* text = nullptr;
  UINT textLength = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\ProductVersion",
                             reinterpret_cast<void**>(&text), &textLength));
  EXPECT_EQ(fromWide(text), u"39.0.1");
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\FileDescription",
                             reinterpret_cast<void**>(&text), &textLength));
  EXPECT_EQ(fromWide(text), u"Tessaron Setup Installer");
}

}  // namespace
}  // namespace tessaron::testing
