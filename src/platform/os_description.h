// The running Windows as one version record, and everything the engine derives from it:
// the description texts, the numeric system code and the family bit mask. All of it is
// plain functions over the record, so any Windows can be described on any machine; the
// Win32 side (os_info_win.h) only fills the record and reads the few live facts below.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/text.h"

namespace tessaron {

// Platform ids of the version record.
constexpr uint32_t kPlatformWin32s = 0;
constexpr uint32_t kPlatformWindows9x = 1;
constexpr uint32_t kPlatformNt = 2;

// Product types of the version record.
constexpr uint8_t kProductTypeWorkstation = 1;
constexpr uint8_t kProductTypeDomainController = 2;
constexpr uint8_t kProductTypeServer = 3;

// Suite-mask bits the description looks at.
constexpr uint16_t kSuiteEnterprise = 0x0002;
constexpr uint16_t kSuiteEmbedded = 0x0040;
constexpr uint16_t kSuiteDatacenter = 0x0080;
constexpr uint16_t kSuitePersonal = 0x0200;
constexpr uint16_t kSuiteWebEdition = 0x0400;
constexpr uint16_t kSuiteStorageServer = 0x2000;
constexpr uint16_t kSuiteComputeCluster = 0x4000;
constexpr uint16_t kSuiteHomeServer = 0x8000;

// The edition code of Windows Home Server 2011, which 6.1 names by it.
constexpr uint32_t kProductCodeHomeServer2011 = 0x22;

// Windows Server 2019 starts at this build of 10.0; earlier 10.0 servers are 2016.
constexpr uint32_t kFirstServer2019Build = 17733;

// The size the system's extended version record declares, set before the query.
constexpr uint32_t kVersionRecordSize = 284;

// Processor architectures of the native system information that make Windows 64-bit.
constexpr uint16_t kProcessorArchitectureIa64 = 6;
constexpr uint16_t kProcessorArchitectureAmd64 = 9;

// `describe` flags.
constexpr unsigned kDescribeWithoutServicePack = 1;
constexpr unsigned kDescribeVersionOnly = 2;  // no edition words, no " x64"
constexpr unsigned kDescribeShort = 4;        // short names only; implies kDescribeVersionOnly

// Family bits against which an installation project excludes systems.
constexpr uint32_t kFamilyOther = 0x1;
constexpr uint32_t kFamilyWin32s = 0x2;
constexpr uint32_t kFamilyWindows95 = 0x4;
constexpr uint32_t kFamilyWindows98 = 0x8;
constexpr uint32_t kFamilyWindowsMe = 0x10;
constexpr uint32_t kFamilyNt3 = 0x20;
constexpr uint32_t kFamilyNt4 = 0x40;
constexpr uint32_t kFamilyWindows2000 = 0x80;
constexpr uint32_t kFamilyWindowsXp = 0x100;
constexpr uint32_t kFamilyServer2003 = 0x200;
constexpr uint32_t kFamilyVista = 0x400;
constexpr uint32_t kFamilyServer2008 = 0x800;
constexpr uint32_t kFamilyWindows7 = 0x1000;
constexpr uint32_t kFamilyWindows8 = 0x2000;
constexpr uint32_t kFamilyServer2012 = 0x4000;
constexpr uint32_t kFamilyWindows10 = 0x8000;
constexpr uint32_t kFamilyServer2016 = 0x10000;
constexpr uint32_t kFamilyServer2019 = 0x20000;
constexpr uint32_t kFamilyWine = 0x40000;

// Numeric system codes (%OS% and "SET OS=%d" in batch scripts); 0 for anything else.
constexpr int kOsCodeUnknown = 0;
constexpr int kOsCodeXp = 20;
constexpr int kOsCodeServer2003 = 22;
constexpr int kOsCodeXp64 = 24;
constexpr int kOsCodeServer2003R2 = 26;
constexpr int kOsCodeHomeServer = 28;
constexpr int kOsCodeVista = 30;
constexpr int kOsCodeServer2008 = 32;
constexpr int kOsCodeServer2008R2 = 34;
constexpr int kOsCodeWindows7 = 36;
constexpr int kOsCodeHomeServer2011 = 38;
constexpr int kOsCodeWindows8 = 40;
constexpr int kOsCodeServer2012 = 42;
constexpr int kOsCodeWindows81 = 44;
constexpr int kOsCodeServer2012R2 = 46;
constexpr int kOsCodeWindows10 = 48;
constexpr int kOsCodeServer2016 = 50;
constexpr int kOsCodeServer2019 = 52;

// The process-wide record of the running Windows, filled once (os_info_win.h).
// A zeroed record stands for a failed version query.
struct OsVersionRecord {
  uint32_t infoSize = 0;
  uint32_t majorVersion = 0;
  uint32_t minorVersion = 0;
  uint32_t buildNumber = 0;
  uint32_t platformId = kPlatformWin32s;
  std::u16string servicePack;  // "Service Pack 1"; empty on current systems
  uint16_t servicePackMajor = 0;
  uint16_t servicePackMinor = 0;
  uint16_t suiteMask = 0;
  uint8_t productType = 0;
  uint32_t productCode = 0;  // the edition code of GetProductInfo; 0 when not queried
  // From the native system information.
  uint16_t processorArchitecture = 0;
  uint32_t processorCount = 0;
  uint32_t processorType = 0;
  uint16_t processorLevel = 0;
  uint16_t processorRevision = 0;
  bool is64Bit = false;  // native architecture AMD64 or IA64
  std::optional<std::string> wineVersion;  // present when running under Wine
};

// Facts the description reads from the live system each time rather than from the record:
// the XP/2003 system metrics and the Windows 10 release id.
struct OsLiveFacts {
  bool mediaCenter = false;  // SM_MEDIACENTER
  bool starter = false;      // SM_STARTER
  bool tabletPc = false;     // SM_TABLETPC
  bool serverR2 = false;     // SM_SERVERR2
  std::u16string releaseId;  // "ReleaseId" of the Windows NT CurrentVersion key
};

// Converts the service-pack and release-id texts into the 8-bit text of the description;
// the engine passes its ANSI-code-page encoder.
using AnsiEncoder = std::string (*)(std::u16string_view);

bool isWorkstation(const OsVersionRecord& record);  // product type 1
bool isServer(const OsVersionRecord& record);       // product type 2 or 3

// The text describing the system, for example "Windows 7 Home Premium Service Pack 1",
// shaped by the kDescribe* flags: 0 for %OSDescription%, kDescribeShort for %OSName%,
// kDescribeWithoutServicePack | kDescribeVersionOnly for the unsupported-system message.
std::string describe(const OsVersionRecord& record, const OsLiveFacts& live, unsigned flags,
                     AnsiEncoder toAnsi = utf16ToCp1252);

// The edition words for a GetProductInfo code (" Home Premium"); empty for unlisted codes.
std::string editionSuffix(uint32_t productCode);

int osCode(const OsVersionRecord& record, const OsLiveFacts& live);
uint32_t familyMask(const OsVersionRecord& record);
// familyMask, plus kFamilyWine when a Wine version is present.
uint32_t familyMaskWithWine(const OsVersionRecord& record);

}  // namespace tessaron
