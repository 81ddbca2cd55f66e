/*
 * Looks up the Windows special folders, each through a fixed chain of attempts joined by firstOf,
 * which calls the next step only while the result is still empty. The shell entry points are bound
 * once, at first use, from shell32 and may be absent. When they are, those steps give nothing, and
 * the registry values under Explorer's Shell Folders key or CurrentVersion take over, then folders
 * built from other results or fixed texts. Several chains end by calling another folder function,
 * so the all-users folders end at their per-user counterparts and Common Files ends under Program
 * Files. Folder results are not cached here.
 */
#include "scripting/special_folders_win.h"

#include <windows.h>
#include <shlobj.h>

#include "core/path_text.h"
#include "platform/file_system_win.h"
#include "platform/os_info_win.h"
#include "platform/os_queries_win.h"
#include "platform/win_text_win.h"
#include "scripting/path_variable_rules.h"
#include "scripting/path_variables.h"

namespace tessaron {
namespace {

// Known-folder ids, spelled out so that no SDK library has to provide them.
constexpr GUID kProgramFilesCommon = {0xF7F1ED05, 0x9F6D, 0x47A2, {0xAA, 0xAE, 0x29, 0xD3, 0x17, 0xC6, 0xF0, 0x66}};
// Used only through knownFolder, as the first or second step of the Program Files and Common Files
// chains.
constexpr GUID kProgramFilesCommonX64 = {0x6365D5A7, 0x0F0D, 0x45E5, {0x87, 0xF6, 0x0D, 0xA5, 0x6B, 0x6A, 0x4F, 0x7D}};
constexpr GUID kProgramFiles = {0x905E63B6, 0xC1BF, 0x494E, {0xB2, 0x9C, 0x65, 0xB7, 0x32, 0xD3, 0xD2, 0x1A}};
constexpr GUID kProgramFilesX64 = {0x6D809377, 0x6AF0, 0x444B, {0x89, 0x57, 0xA3, 0x77, 0x3F, 0x02, 0x20, 0x0E}};

// Read under HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER, as isMachineShellFolder decides for each
// value name.
constexpr wchar_t kShellFoldersKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr wchar_t kCurrentVersionKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion";
constexpr wchar_t kSetupKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Setup";
// Holds PathWWWRoot, the web root that inetpubDir starts from.
constexpr wchar_t kWebServerKey[] = L"SOFTWARE\\Microsoft\\INetStp";

// The folder calls of kernel32 take a buffer of this many characters.
constexpr UINT kSystemFolderBuffer = MAX_PATH;

using SpecialFolderPathFunction = BOOL(WINAPI*)(HWND, LPWSTR, int, BOOL);
using KnownFolderPathFunction = HRESULT(WINAPI*)(const GUID&, DWORD, HANDLE, PWSTR*);

// Either pointer stays null when shell32 cannot be loaded or lacks that export, for example
// SHGetKnownFolderPath on older systems.
struct ShellExports {
  SpecialFolderPathFunction specialFolderPath = nullptr;
  KnownFolderPathFunction knownFolderPath = nullptr;
};

// shell32 stays loaded for the life of the process (the engine links it anyway), so the
// module handle is deliberately never freed.
const ShellExports& shellExports() {
  // A function-local static is initialised once, on first use, even when several threads call at
  // the same time.
  static const ShellExports exports = [] {
    ShellExports bound;
    HMODULE shell = GetModuleHandleW(L"shell32.dll");
    // A module that is already mapped is used as it is; shell32 is loaded only when it is not.
    if (!shell) shell = LoadLibraryW(L"shell32.dll");
    if (!shell) return bound;
    bound.specialFolderPath = reinterpret_cast<SpecialFolderPathFunction>(
        reinterpret_cast<void*>(GetProcAddress(shell, "SHGetSpecialFolderPathW")));
    bound.knownFolderPath = reinterpret_cast<KnownFolderPathFunction>(
        reinterpret_cast<void*>(GetProcAddress(shell, "SHGetKnownFolderPath")));
    return bound;
  }();
  return exports;
}

std::u16string shellFolder(int csidl) {
  auto specialFolderPath = shellExports().specialFolderPath;
  if (!specialFolderPath) return {};
  // One character beyond MAX_PATH keeps a zero terminator in place, and FALSE below asks the shell
  // not to create a missing folder.
  wchar_t path[MAX_PATH + 1] = {};
  if (!specialFolderPath(nullptr, path, csidl, FALSE)) return {};
  return fromWide(path);
}

// Owns the text that SHGetKnownFolderPath allocates and frees it with CoTaskMemFree when it leaves
// scope, whether or not the call succeeded.
class CoTaskText {
 public:
  ~CoTaskText() {
    if (text_) CoTaskMemFree(text_);
  }
  PWSTR* receive() { return &text_; }
  const wchar_t* get() const { return text_; }

 private:
  PWSTR text_ = nullptr;
};

std::u16string knownFolder(const GUID& id) {
  auto knownFolderPath = shellExports().knownFolderPath;
  if (!knownFolderPath) return {};
  CoTaskText path;
  // A null token means the current user; a failed HRESULT gives empty text, so firstOf moves on to
  // its next step.
  if (FAILED(knownFolderPath(id, 0, nullptr, path.receive()))) return {};
  return fromWide(path.get());
}

std::u16string shellFoldersValue(const wchar_t* name) {
  HKEY root = isMachineShellFolder(fromWide(name)) ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  return trimRegistryFolder(readRegistryText(root, kShellFoldersKey, name));
}

std::u16string currentVersionValue(const wchar_t* name) {
  return trimRegistryFolder(readRegistryText(HKEY_LOCAL_MACHINE, kCurrentVersionKey, name));
}

// The first non-empty result of the steps, each run only when the ones before gave nothing.
template <typename... Steps>
std::u16string firstOf(Steps&&... steps) {
  // Example: in appDataAllDir, when the shell gives nothing but the registry gives a folder,
  // commonDir32 is never called; when every step is empty, the result is empty.
  std::u16string result;
  ((result.empty() ? void(result = steps()) : void()), ...);
  return result;
}

std::u16string windowsSubfolder(const char16_t* name) { return joinPath(windowsDir(), name); }

template <typename Call>
std::u16string kernelFolder(Call call) {
  // A length of 0 means failure; a length at or above the buffer size is the size the call needed,
  // so a folder too long for the buffer also counts as not found.
  wchar_t path[kSystemFolderBuffer + 1] = {};
  UINT length = call(path, kSystemFolderBuffer);
  if (length == 0 || length >= kSystemFolderBuffer) return {};
  return fromWide(path, length);
}

}  // namespace

// Falls back to Common Files when neither the shell nor the registry knows the folder.
std::u16string appDataAllDir() {
  return firstOf([] { return shellFolder(CSIDL_COMMON_APPDATA); },
                 [] { return shellFoldersValue(L"Common AppData"); }, commonDir32);
}

// As in appDataAllDir, the last resort is commonDir32, not a folder of the user.
std::u16string appDataDir() {
  return firstOf([] { return shellFolder(CSIDL_APPDATA); }, [] { return shellFoldersValue(L"AppData"); },
                 commonDir32);
}

// The last step builds Common Files under whatever programsDir32 returns.
std::u16string commonDir32() {
  return firstOf([] { return shellFolder(CSIDL_PROGRAM_FILES_COMMON); },
                 [] { return knownFolder(kProgramFilesCommon); },
                 [] { return currentVersionValue(L"CommonFilesDir"); },
                 [] { return joinPath(programsDir32(), u"Common Files"); });
}

std::u16string commonDir64() {
  // 32-bit Windows has a single Common Files folder, so the 32-bit chain answers.
  if (!OperatingSystemInfo::isWindows64()) return commonDir32();
  // On 64-bit Windows the known-folder id comes first, then the CommonProgramW6432 variable, then
  // the 32-bit folder with its x86 suffix removed by withoutX86Suffix.
  return firstOf([] { return knownFolder(kProgramFilesCommonX64); },
                 [] { return environmentVariable(L"CommonProgramW6432"); },
                 [] { return withoutX86Suffix(commonDir32()); });
}

// Ends at the user's own desktop when no all-users desktop is known.
std::u16string desktopAllDir() {
  return firstOf([] { return shellFolder(CSIDL_COMMON_DESKTOPDIRECTORY); },
                 [] { return shellFoldersValue(L"Common Desktop"); }, desktopDir);
}

// The final guess is a Desktop folder under the Windows folder.
std::u16string desktopDir() {
  return firstOf([] { return shellFolder(CSIDL_DESKTOPDIRECTORY); }, [] { return shellFoldersValue(L"Desktop"); },
                 [] { return windowsSubfolder(u"Desktop"); });
}

std::u16string deviceDir() {
  std::u16string devicePath = readRegistryText(HKEY_LOCAL_MACHINE, kCurrentVersionKey, L"DevicePath");
  // deviceFolderFromDevicePath works from the raw DevicePath value and SystemRoot; an empty result
  // falls back to INF under the Windows folder.
  std::u16string folder = deviceFolderFromDevicePath(devicePath, environmentVariable(L"SystemRoot"));
  return folder.empty() ? windowsSubfolder(u"INF") : folder;
}

std::u16string documentAllDir() {
  return firstOf([] { return shellFolder(CSIDL_COMMON_DOCUMENTS); },
                 [] { return shellFoldersValue(L"Common Documents"); }, documentDir);
}

// The fixed text kDefaultDocumentsFolder is the last resort.
std::u16string documentDir() {
  return firstOf([] { return shellFolder(CSIDL_PERSONAL); }, [] { return shellFoldersValue(L"Personal"); },
                 [] { return std::u16string(kDefaultDocumentsFolder); });
}

std::u16string favoritesAllDir() {
  return firstOf([] { return shellFolder(CSIDL_COMMON_FAVORITES); },
                 [] { return shellFoldersValue(L"Common Favorites"); }, favoritesDir);
}

std::u16string favoritesDir() {
  return firstOf([] { return shellFolder(CSIDL_FAVORITES); }, [] { return shellFoldersValue(L"Favorites"); },
                 [] { return windowsSubfolder(u"Favorites"); });
}

std::u16string fontDir() {
  return firstOf([] { return shellFolder(CSIDL_FONTS); }, [] { return shellFoldersValue(L"Fonts"); },
                 [] { return windowsSubfolder(u"Fonts"); });
}

std::u16string inetpubDir() {
  std::u16string webRoot = readRegistryText(HKEY_LOCAL_MACHINE, kWebServerKey, L"PathWWWRoot");
  // The registry value may hold environment references; a failed expansion leaves empty text for
  // inetpubFromWebRoot.
  if (!webRoot.empty()) webRoot = expandEnvironmentText(webRoot, kEnvironmentBufferChars).value_or(u"");
  return inetpubFromWebRoot(webRoot);
}

std::u16string mediaDir() {
  return firstOf([] { return currentVersionValue(L"MediaPath"); }, [] { return windowsSubfolder(u"Media"); });
}

// Ends at kDefaultProgramFilesFolder when the shell, the known folder and the registry all give
// nothing.
std::u16string programsDir32() {
  return firstOf([] { return shellFolder(CSIDL_PROGRAM_FILES); }, [] { return knownFolder(kProgramFiles); },
                 [] { return currentVersionValue(L"ProgramFilesDir"); },
                 [] { return std::u16string(kDefaultProgramFilesFolder); });
}

std::u16string programsDir64() {
  // 32-bit Windows has a single Program Files folder, answered by programsDir32.
  if (!OperatingSystemInfo::isWindows64()) return programsDir32();
  return firstOf([] { return knownFolder(kProgramFilesX64); },
                 [] { return environmentVariable(L"ProgramW6432"); },
                 [] { return withoutX86Suffix(programsDir32()); });
}

// The third step drops one component from Common Startup, so a path ending in Programs\Startup
// gives its Programs folder; the last step falls back to the user's own Programs.
std::u16string smProgramsAllDir() {
  return firstOf([] { return shellFolder(CSIDL_COMMON_PROGRAMS); },
                 [] { return shellFoldersValue(L"Common Programs"); },
                 [] { return withoutLastComponents(shellFoldersValue(L"Common Startup"), 1); },
                 smProgramsDir);
}

std::u16string smProgramsDir() {
  return firstOf([] { return shellFolder(CSIDL_PROGRAMS); }, [] { return shellFoldersValue(L"Programs"); },
                 [] { return joinPath(startMenuDir(), u"Programs"); });
}

// Dropping two components from Common Startup, for example one ending in Start
// Menu\Programs\Startup, leaves the path ending in Start Menu.
std::u16string startMenuAllDir() {
  return firstOf([] { return shellFolder(CSIDL_COMMON_STARTMENU); },
                 [] { return shellFoldersValue(L"Common Start Menu"); },
                 [] { return withoutLastComponents(shellFoldersValue(L"Common Startup"), 2); },
                 startMenuDir);
}

std::u16string startMenuDir() {
  return firstOf([] { return shellFolder(CSIDL_STARTMENU); }, [] { return shellFoldersValue(L"Start Menu"); },
                 [] { return windowsSubfolder(u"Start Menu"); });
}

std::u16string startupAllDir() {
  return firstOf([] { return shellFolder(CSIDL_COMMON_STARTUP); },
                 [] { return shellFoldersValue(L"Common Startup"); }, startupDir);
}

// The last step puts StartUp under smProgramsDir, which may itself end at Programs under the Start
// menu folder.
std::u16string startupDir() {
  return firstOf([] { return shellFolder(CSIDL_STARTUP); }, [] { return shellFoldersValue(L"Startup"); },
                 [] { return joinPath(smProgramsDir(), u"StartUp"); });
}

std::u16string systemDir() {
  std::u16string folder = kernelFolder(GetSystemDirectoryW);
  if (!folder.empty()) return folder;
  // Reached only when GetSystemDirectoryW gives nothing: the NT platform keeps System32, the
  // others System.
  bool ntFamily = OperatingSystemInfo::get().platformId == kPlatformNt;
  return windowsSubfolder(ntFamily ? u"System32" : u"System");
}

// The folder comes from settledTemporaryFolder; there is no chain here.
std::u16string tempDir() { return settledTemporaryFolder(); }

// Has no fallback; a failed call or one whose result would not fit the buffer gives empty text.
std::u16string windowsDir() { return kernelFolder(GetWindowsDirectoryW); }

std::u16string bootDrive() {
  // bootDriveFromBootDir turns the BootDir value of the Setup key into the drive text.
  return bootDriveFromBootDir(readRegistryText(HKEY_LOCAL_MACHINE, kSetupKey, L"BootDir"));
}

}  // namespace tessaron
