/*
 * Turns a recorded Windows version (platform, major and minor number, build, product type, suite
 * bits, product code) plus a few live facts into a readable name, a numeric OS code and a family
 * bit. describe assembles the text from baseName, which branches by platform and then by version
 * into the 9x, NT 5 and NT 6 helpers, then appends edition, architecture, service pack and
 * release. osCode and familyMask make their own case split over the same fields, so a new version
 * needs a branch in each of the three. No function keeps state between calls.
 */
#include "platform/os_description.h"

#include <string_view>

namespace tessaron {
namespace {

struct EditionName {
  uint32_t code;
  const char* suffix;
};

// Searched in order by editionSuffix; a code not listed gives no suffix, and the first entry with
// a matching code wins.
constexpr EditionName kEditionNames[] = {
    {1, " Ultimate"},
    {2, " Home Basic"},
    {3, " Home Premium"},
    {4, " Enterprise"},
    {5, " Home Basic N"},
    {6, " Business"},
    {7, " Server Standard"},
    {8, " Datacenter"},
    {9, " Small Business Server"},
    {10, " Enterprise"},
    {11, " Starter"},
    {12, " Datacenter (core)"},
    {13, " Server Standard (core)"},
    {14, " Enterprise (core)"},
    {15, " Enterprise for Itanium"},
    {16, " Business N"},
    {17, " Web Server"},
    {18, " Cluster Server"},
    {20, " Storage Server Express"},
    {21, " Storage Server Standard"},
    {22, " Storage Server Workgroup"},
    {23, " Storage Server Enterprise"},
    {24, " for Windows Essential Server Solutions"},
    {25, " Small Business Server Premium"},
    {26, " Home Premium N"},
    {27, " Enterprise N"},
    {28, " Ultimate N"},
    {29, " Web Server (core)"},
    {30, " Essential Business Server Management Server"},
    {31, " Essential Business Server Security Server"},
    {32, " Essential Business Server Messaging Server"},
    {33, " Server Foundation"},
    {35, " for Windows Essential Server Solutions (without Hyper-V)"},
    {36, " Server Standard (without Hyper-V)"},
    {37, " Server Datacenter (without Hyper-V)"},
    {38, " Server Enterprise (without Hyper-V)"},
    {39, " Server Datacenter (without Hyper-V) (core)"},
    {40, " Server Standard (without Hyper-V) (core)"},
    {41, " Server Enterprise (without Hyper-V) (core)"},
    {42, " Hyper-V Server"},
    {43, " Storage Server Express (core)"},
    {44, " Storage Server Standard (core)"},
    {45, " Storage Server Workgroup (core)"},
    {46, " Storage Server Enterprise (core)"},
    {47, " Starter N"},
    {48, " Professional"},
    {49, " Professional N"},
    {56, " MultiPoint Server"},
    {57, " MultiPoint Server (core)"},
    {63, " Small Business Server Premium (core)"},
    {64, " Cluster Server (without Hyper-V)"},
};

std::string twoNumbers(const char* prefix, uint32_t first, uint32_t second) {
  return prefix + std::to_string(first) + "." + std::to_string(second);
}

bool hasSuite(const OsVersionRecord& record, uint16_t bit) { return (record.suiteMask & bit) != 0; }

bool isServer2019Build(const OsVersionRecord& record) {
  return record.buildNumber >= kFirstServer2019Build;
}

// " Datacenter" / " Enterprise" of Server 2008 and 2008 R2, which only systems without an
// edition code name through the suite mask.
std::string server2008SuiteWords(const OsVersionRecord& record, bool versionOnly) {
  std::string words;
  // Skipped in version-only form and whenever a product code is set, the case where describe adds
  // the editionSuffix word instead.
  if (versionOnly || record.productCode != 0) return words;
  if (hasSuite(record, kSuiteDatacenter)) words += " Datacenter";
  if (hasSuite(record, kSuiteEnterprise)) words += " Enterprise";
  return words;
}

std::string windows9xName(const OsVersionRecord& record, bool versionOnly) {
  if (record.majorVersion != 4) return twoNumbers("9x ", record.majorVersion, record.minorVersion);
  // The 9x systems keep their major and minor version in the high word of the build.
  const uint32_t build = record.buildNumber & 0xFFFF;
  // Minor versions 0 to 9 are 95, 10 to 89 are 98, 90 and above ME; only the full form tells the
  // two special builds apart.
  if (record.minorVersion <= 9) {
    return !versionOnly && build == 1111 ? "95 OSR2" : "95";
  }
  if (record.minorVersion >= 90) return "ME";
  return !versionOnly && build == 2222 ? "98 SE" : "98";
}

std::string nt5Name(const OsVersionRecord& record, const OsLiveFacts& live, bool full,
                    bool versionOnly) {
  switch (record.minorVersion) {
    case 0: {
      std::string name = "2000";
      if (versionOnly) return name;
      // A workstation is Professional whatever its suite bits; Enterprise is tested before
      // Datacenter, so a record with both reads Advanced Server.
      if (isWorkstation(record)) return name + " Professional";
      if (hasSuite(record, kSuiteEnterprise)) return name + " Advanced Server";
      if (hasSuite(record, kSuiteDatacenter)) return name + " Datacenter Server";
      return name + " Server";
    }
    case 1: {
      std::string name = "XP";
      if (versionOnly) return name;
      // The XP words stack in a fixed order, so a Media Center and Tablet PC record reads "XP
      // Professional Media Center Tablet PC".
      name += hasSuite(record, kSuitePersonal) ? " Home" : " Professional";
      if (hasSuite(record, kSuiteEmbedded)) name += " Embedded";
      if (live.mediaCenter) name += " Media Center";
      if (live.starter) name += " Starter";
      if (live.tabletPc) name += " Tablet PC";
      return name;
    }
    case 2: {
      // Home Server and 64-bit workstations share version 5.2 with Server 2003, so they are told
      // apart first; a Home Server in short form reads "XP".
      if (hasSuite(record, kSuiteHomeServer)) return full ? "Home Server" : "XP";
      if (isWorkstation(record) && record.is64Bit) return versionOnly ? "XP" : "XP Professional";
      // The short form stops here, before R2 and the suite words.
      if (!full) return "2003";
      std::string name = hasSuite(record, kSuiteStorageServer) ? "Storage Server 2003" : "Server 2003";
      if (live.serverR2) name += " R2";
      // Version-only keeps the product name and R2 but drops the suite words, which can stack, as
      // in "Server 2003 Enterprise Compute Cluster".
      if (versionOnly) return name;
      if (hasSuite(record, kSuiteEnterprise)) name += " Enterprise";
      if (hasSuite(record, kSuiteDatacenter)) name += " Datacenter";
      if (hasSuite(record, kSuiteWebEdition)) name += " Web";
      if (hasSuite(record, kSuiteComputeCluster)) name += " Compute Cluster";
      return name;
    }
    default:
      return "NT 5." + std::to_string(record.minorVersion);
  }
}

std::string nt6Name(const OsVersionRecord& record, bool full, bool versionOnly) {
  bool workstation = isWorkstation(record);
  switch (record.minorVersion) {
    case 0:
      if (workstation) {
        // Only a record without a product code falls back to the suite bit for Home; with a code,
        // describe's edition suffix carries the edition.
        bool home = !versionOnly && record.productCode == 0 && hasSuite(record, kSuitePersonal);
        return home ? "Vista Home" : "Vista";
      }
      return (full ? "Server 2008" : "2008") + server2008SuiteWords(record, versionOnly);
    case 1:
      // Home Server 2011 is recognised by its product code before the workstation test; in short
      // form it reads "7".
      if (record.productCode == kProductCodeHomeServer2011) return full ? "Home Server 2011" : "7";
      if (workstation) return "7";
      return (full ? "Server 2008 R2" : "2008") + server2008SuiteWords(record, versionOnly);
    case 2:
      if (workstation) return "8";
      return full ? "Server 2012" : "2012";
    case 3:
      if (workstation) return full ? "8.1" : "8";
      return full ? "Server 2012 R2" : "2012";
    case 4:
      return full ? "10 alpha" : "10";
    default:
      // An unknown 6.x reads "NT 6.5" in full for minor 5, but only "NT6" in short form.
      return full ? "NT 6." + std::to_string(record.minorVersion) : "NT6";
  }
}

std::string ntName(const OsVersionRecord& record, const OsLiveFacts& live, bool full,
                   bool versionOnly) {
  switch (record.majorVersion) {
    case 5:
      return nt5Name(record, live, full, versionOnly);
    case 6:
      return nt6Name(record, full, versionOnly);
    case 10:
      // Only 10.0 is named; any other 10.x leaves the switch and is spelled by numbers, such as
      // "NT 10.1".
      if (record.minorVersion != 0) break;
      if (isWorkstation(record)) return "10";
      // Servers split by build: kFirstServer2019Build and above is 2019, anything lower is 2016.
      if (isServer2019Build(record)) return full ? "Server 2019" : "2019";
      return full ? "Server 2016" : "2016";
    default:
      break;
  }
  return twoNumbers("NT ", record.majorVersion, record.minorVersion);
}

std::string baseName(const OsVersionRecord& record, const OsLiveFacts& live, bool full,
                     bool versionOnly) {
  switch (record.platformId) {
    case kPlatformWindows9x:
      return windows9xName(record, versionOnly);
    case kPlatformNt:
      return ntName(record, live, full, versionOnly);
    default:  // Win32s, and platforms this engine does not know, by their numbers
      return twoNumbers("", record.majorVersion, record.minorVersion);
  }
}

void appendWithSpace(std::string& text, const std::string& addition) {
  if (addition.empty()) return;
  // An empty addition adds nothing, and a space is inserted only when the addition does not start
  // with one: "Windows XP Professional" plus "Service Pack 3" gives "Windows XP Professional
  // Service Pack 3".
  if (addition.front() != ' ') text += ' ';
  text += addition;
}

void trimTrailingBlanks(std::string& text) {
  while (!text.empty()) {
    char last = text.back();
    if (last != ' ' && last != '\r' && last != '\n' && last != '\t') break;
    text.pop_back();
  }
}

bool isNtVersion(const OsVersionRecord& record, uint32_t major, uint32_t minor) {
  return record.platformId == kPlatformNt && record.majorVersion == major &&
         record.minorVersion == minor;
}

}  // namespace

bool isWorkstation(const OsVersionRecord& record) {
  return record.productType == kProductTypeWorkstation;
}

bool isServer(const OsVersionRecord& record) {
  return record.productType == kProductTypeDomainController ||
         record.productType == kProductTypeServer;
}

std::string editionSuffix(uint32_t productCode) {
  for (const EditionName& edition : kEditionNames) {
    if (edition.code == productCode) return edition.suffix;
  }
  return {};
}

std::string describe(const OsVersionRecord& record, const OsLiveFacts& live, unsigned flags,
                     AnsiEncoder toAnsi) {
  // kDescribeShort clears full and forces versionOnly; kDescribeVersionOnly forces versionOnly
  // alone, so the WINE prefix, "Windows " and the service pack still appear.
  const bool full = (flags & kDescribeShort) == 0;
  const bool versionOnly = !full || (flags & kDescribeVersionOnly) != 0;

  // Example: full form, NT 6.2 workstation, 64-bit, product code 48, empty service pack: "Windows
  // " plus "8", then " Professional" and " x64" give "Windows 8 Professional x64".
  std::string text;
  if (full) {
    if (record.wineVersion) text += "WINE " + *record.wineVersion + " reporting as ";
    text += "Windows ";
  }
  text += baseName(record, live, full, versionOnly);
  if (!versionOnly) {
    // Edition words from the product code are used only above NT 5; a 32-bit system gets no
    // architecture word.
    if (record.majorVersion > 5) text += editionSuffix(record.productCode);
    if (record.is64Bit) text += " x64";
  }
  if (full) {
    // The service-pack and release texts pass through toAnsi; the release is appended for Windows
    // 10 workstations only.
    if ((flags & kDescribeWithoutServicePack) == 0) appendWithSpace(text, toAnsi(record.servicePack));
    if (isNtVersion(record, 10, 0) && isWorkstation(record)) {
      appendWithSpace(text, toAnsi(live.releaseId));
    }
  }
  // Removes blanks left at the end by a converted text.
  trimTrailingBlanks(text);
  return text;
}

int osCode(const OsVersionRecord& record, const OsLiveFacts& live) {
  // Only NT platforms get a code; 9x and Win32s are unknown here, although familyMask names them.
  if (record.platformId != kPlatformNt) return kOsCodeUnknown;
  const bool workstation = isWorkstation(record);
  const uint32_t major = record.majorVersion;
  const uint32_t minor = record.minorVersion;
  // XP is 5.1 alone; 5.2 also holds Home Server, XP x64 and Server 2003 (R2 from the live facts),
  // while 5.0 and NT 4 and older fall through to unknown.
  if (major == 5 && minor == 1) return kOsCodeXp;
  if (major == 5 && minor == 2) {
    if (hasSuite(record, kSuiteHomeServer)) return kOsCodeHomeServer;
    if (workstation) return record.is64Bit ? kOsCodeXp64 : kOsCodeXp;
    return live.serverR2 ? kOsCodeServer2003R2 : kOsCodeServer2003;
  }
  if (major == 6) {
    switch (minor) {
      case 0:
        return workstation ? kOsCodeVista : kOsCodeServer2008;
      case 1:
        if (record.productCode == kProductCodeHomeServer2011) return kOsCodeHomeServer2011;
        return workstation ? kOsCodeWindows7 : kOsCodeServer2008R2;
      case 2:
        return workstation ? kOsCodeWindows8 : kOsCodeServer2012;
      case 3:
        return workstation ? kOsCodeWindows81 : kOsCodeServer2012R2;
      case 4:
        return kOsCodeWindows10;
      default:
        return kOsCodeUnknown;
    }
  }
  if (major == 10 && minor == 0) {
    if (workstation) return kOsCodeWindows10;
    return isServer2019Build(record) ? kOsCodeServer2019 : kOsCodeServer2016;
  }
  return kOsCodeUnknown;
}

uint32_t familyMask(const OsVersionRecord& record) {
  const uint32_t major = record.majorVersion;
  const uint32_t minor = record.minorVersion;
  // Unlike osCode, every platform gets a bit; platforms and versions without a family of their own
  // get kFamilyOther.
  if (record.platformId == kPlatformWin32s) return kFamilyWin32s;
  if (record.platformId == kPlatformWindows9x) {
    if (major != 4) return kFamilyOther;
    if (minor <= 9) return kFamilyWindows95;
    return minor < 90 ? kFamilyWindows98 : kFamilyWindowsMe;
  }
  if (record.platformId != kPlatformNt) return kFamilyOther;

  const bool workstation = isWorkstation(record);
  if (major <= 3) return kFamilyNt3;
  if (major == 4) return kFamilyNt4;
  if (major == 5) {
    switch (minor) {
      case 0: return kFamilyWindows2000;
      case 1: return kFamilyWindowsXp;
      case 2: return workstation ? kFamilyWindowsXp : kFamilyServer2003;
      default: return kFamilyOther;
    }
  }
  if (major == 6) {
    switch (minor) {
      case 0: return workstation ? kFamilyVista : kFamilyServer2008;
      // Server 2008 R2 shares the Server 2008 bit, and 6.2 and 6.3 share the Windows 8 and Server
      // 2012 bits.
      case 1: return workstation ? kFamilyWindows7 : kFamilyServer2008;
      case 2:
      case 3: return workstation ? kFamilyWindows8 : kFamilyServer2012;
      case 4: return kFamilyWindows10;
      default: return kFamilyOther;
    }
  }
  if (major == 10 && minor == 0) {
    if (workstation) return kFamilyWindows10;
    return isServer2019Build(record) ? kFamilyServer2019 : kFamilyServer2016;
  }
  return kFamilyOther;
}

uint32_t familyMaskWithWine(const OsVersionRecord& record) {
  // The WINE bit is added on top of the family, so a WINE record reporting as XP carries both
  // bits.
  return familyMask(record) | (record.wineVersion ? kFamilyWine : 0);
}

}  // namespace tessaron
