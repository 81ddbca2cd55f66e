/*
 * Fills the process-wide OsVersionRecord once and hands every OperatingSystemInfo query to the
 * plain functions of os_description.h. queryRecord looks up each newer export by name at run time,
 * so a missing one only leaves its fields at their defaults. get() keeps the record in a
 * function-local static built on the first call. liveFacts is never cached: each describe and
 * osCode call reads the system metrics again and, on a Windows 10.0 workstation, the ReleaseId
 * registry text.
 */
#include "platform/os_info_win.h"

#include <windows.h>

#include "platform/os_queries_win.h"
#include "platform/win_text_win.h"

namespace tessaron {
namespace {

using WineGetVersion = const char*(CDECL*)();
using RtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOEXW*);
using GetProductInfoFunction = BOOL(WINAPI*)(DWORD, DWORD, DWORD, DWORD, DWORD*);
using GetNativeSystemInfoFunction = void(WINAPI*)(SYSTEM_INFO*);

// Not every SDK header names these metrics.
constexpr int kMetricTabletPc = 86;
constexpr int kMetricMediaCenter = 87;
constexpr int kMetricStarter = 88;
constexpr int kMetricServerR2 = 89;

// Looks only in a module already loaded into the process and never loads one; nullptr when the
// module is not loaded or lacks the export.
template <typename Function>
Function optionalExport(const wchar_t* module, const char* name) {
  HMODULE handle = GetModuleHandleW(module);
  if (!handle) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle, name)));
}

// RtlGetVersion returns 0 on success; any other status, or a missing export, falls back to
// GetVersionExW, which fills the same extended buffer because its size field declares the extended
// size.
bool queryVersion(OSVERSIONINFOEXW& info) {
  if (auto rtlGetVersion = optionalExport<RtlGetVersion>(L"ntdll.dll", "RtlGetVersion")) {
    if (rtlGetVersion(&info) == 0) return true;
  }
  return GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)) != FALSE;
}

OsVersionRecord queryRecord() {
  OsVersionRecord record;
  // Set before the query, so even a failed query returns a record carrying the declared size.
  record.infoSize = kVersionRecordSize;
  // Read before the version query, so a failed query still keeps the Wine version.
  if (auto wineGetVersion = optionalExport<WineGetVersion>(L"ntdll.dll", "wine_get_version")) {
    if (const char* version = wineGetVersion()) record.wineVersion = version;
  }

  OSVERSIONINFOEXW info{};
  // Fails the build if the SDK's extended record ever differs from the size the record declares.
  static_assert(sizeof(info) == kVersionRecordSize, "the extended version record");
  info.dwOSVersionInfoSize = sizeof(info);
  if (!queryVersion(info)) return record;
  record.majorVersion = info.dwMajorVersion;
  record.minorVersion = info.dwMinorVersion;
  record.buildNumber = info.dwBuildNumber;
  record.platformId = info.dwPlatformId;
  // wcsnlen is bounded by the 128-character field, so a field without a NUL is not read past its
  // end.
  record.servicePack = fromWide(info.szCSDVersion, wcsnlen(info.szCSDVersion, 128));
  record.servicePackMajor = info.wServicePackMajor;
  record.servicePackMinor = info.wServicePackMinor;
  record.suiteMask = info.wSuiteMask;
  record.productType = info.wProductType;

  // Major 6 and up only; when the call fails productCode stays 0.
  if (record.majorVersion > 5) {
    if (auto getProductInfo = optionalExport<GetProductInfoFunction>(L"kernel32.dll", "GetProductInfo")) {
      DWORD code = 0;
      if (getProductInfo(record.majorVersion, record.minorVersion, record.servicePackMajor,
                         record.servicePackMinor, &code)) {
        record.productCode = code;
      }
    }
  }
  // Below major 5 the processor fields stay 0 and is64Bit false, so isWindows64 reports false
  // there.
  if (record.majorVersion > 4) {
    if (auto getNativeSystemInfo =
            optionalExport<GetNativeSystemInfoFunction>(L"kernel32.dll", "GetNativeSystemInfo")) {
      SYSTEM_INFO system{};
      getNativeSystemInfo(&system);
      record.processorArchitecture = system.wProcessorArchitecture;
      record.processorCount = system.dwNumberOfProcessors;
      record.processorType = system.dwProcessorType;
      record.processorLevel = system.wProcessorLevel;
      record.processorRevision = system.wProcessorRevision;
      record.is64Bit = system.wProcessorArchitecture == kProcessorArchitectureAmd64 ||
                       system.wProcessorArchitecture == kProcessorArchitectureIa64;
    }
  }
  return record;
}

}  // namespace

const OsVersionRecord& OperatingSystemInfo::get() {
  static const OsVersionRecord record = queryRecord();
  return record;
}

OsLiveFacts OperatingSystemInfo::liveFacts() {
  const OsVersionRecord& record = get();
  OsLiveFacts live;
  // Read on every call; a metric index the system does not know returns 0, so its flag reads
  // false.
  live.tabletPc = GetSystemMetrics(kMetricTabletPc) != 0;
  live.mediaCenter = GetSystemMetrics(kMetricMediaCenter) != 0;
  live.starter = GetSystemMetrics(kMetricStarter) != 0;
  live.serverR2 = GetSystemMetrics(kMetricServerR2) != 0;
  // Servers and other versions leave releaseId empty.
  if (record.platformId == kPlatformNt && record.majorVersion == 10 && record.minorVersion == 0 &&
      tessaron::isWorkstation(record)) {
    live.releaseId = readRegistryText(HKEY_LOCAL_MACHINE,
                                      L"Software\\Microsoft\\Windows NT\\CurrentVersion", L"ReleaseId");
  }
  return live;
}

std::string OperatingSystemInfo::describe(unsigned flags) {
  // Passes utf16ToAnsi instead of the default utf16ToCp1252, so the texts follow the running ANSI
  // code page.
  return tessaron::describe(get(), liveFacts(), flags, utf16ToAnsi);
}

int OperatingSystemInfo::osCode() { return tessaron::osCode(get(), liveFacts()); }

uint32_t OperatingSystemInfo::familyMask() { return tessaron::familyMask(get()); }

uint32_t OperatingSystemInfo::familyMaskWithWine() { return tessaron::familyMaskWithWine(get()); }

bool OperatingSystemInfo::isServer() { return tessaron::isServer(get()); }

bool OperatingSystemInfo::isWorkstation() { return tessaron::isWorkstation(get()); }

bool OperatingSystemInfo::isWindows64() { return get().is64Bit; }

}  // namespace tessaron
