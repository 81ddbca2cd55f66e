// Describing Windows versions from version records: the texts for each flag combination,
// the numeric system codes and the family masks.
#include <gtest/gtest.h>

#include "platform/os_description.h"

namespace tessaron {
namespace {

// Short names for the three product types keep each case row on one line.
constexpr uint8_t kWs = kProductTypeWorkstation;
constexpr uint8_t kSrv = kProductTypeServer;
constexpr uint8_t kDc = kProductTypeDomainController;

// A version record whose fields follow the order the case rows list their values. Fields a row
// leaves out keep these defaults: an NT workstation with version 0.0, build 0, no edition code, no
// suite bits, 32 bits and an empty service pack.
struct Record {
  uint32_t platform = kPlatformNt;
  uint32_t major = 0;
  uint32_t minor = 0;
  // In the 9x rows the build tells 95 from OSR2 and 98 from SE. A build holding 4.10 in its high
  // word still reads as SE, because its low word 0x08AE is 2222.
  uint32_t build = 0;
  uint8_t type = kWs;
  // The edition code adds a word from `editionSuffix` on 6.x and later systems. On NT 5 it is
  // ignored, as the XP row with code 48 shows.
  uint32_t code = 0;
  // Suite bits add edition words on NT 5. On 6.x they are used only when the edition code is 0:
  // Vista with code 3 shows "Home Premium" without a second "Home".
  uint16_t suite = 0;
  bool is64 = false;
  const char16_t* servicePack = u"";
};

// Turns a case row into the record `describe` reads. `infoSize` is set to the full record size for
// every row.
OsVersionRecord recordOf(const Record& r) {
  OsVersionRecord record;
  // The record size is set here for every row; no row varies it.
  record.infoSize = kVersionRecordSize;
  record.platformId = r.platform;
  record.majorVersion = r.major;
  record.minorVersion = r.minor;
  record.buildNumber = r.build;
  record.productType = r.type;
  record.productCode = r.code;
  record.suiteMask = r.suite;
  record.is64Bit = r.is64;
  record.servicePack = r.servicePack;
  return record;
}

// Live facts default to empty, so no system-metric words, R2 or release id appear unless a test
// passes them.
std::string describeAs(const Record& r, unsigned flags, const OsLiveFacts& live = {}) {
  return describe(recordOf(r), live, flags);
}

// Names for `describe`'s flag combinations. `kFull` sets no flag and gives the longest text.
constexpr unsigned kFull = 0;
constexpr unsigned kNoSp = kDescribeWithoutServicePack;
// Version only: drops edition words, x64, OSR2/SE and the system-metric words, but keeps the
// service pack, as in "Windows 7 Service Pack 1".
constexpr unsigned kVersion = kDescribeVersionOnly;
// Both flags together drop the service pack as well, leaving "Windows 7". The Windows 10 release
// id still follows this form.
constexpr unsigned kUnsupportedMessage = kDescribeWithoutServicePack | kDescribeVersionOnly;
// Just a token such as "XP", "2003", "8", "10" or "NT6", with no "Windows", edition, x64 or
// service pack.
constexpr unsigned kShort = kDescribeShort;

struct DescribeCase {
  Record record;
  unsigned flags;
  std::string expected;
};

// The full form is "Windows", the base name, edition words, "x64" when the record is 64-bit, then
// the service pack after a space.
TEST(OsDescription, BaseNamesAndEditionWordsForEachSystem) {
  // Rows to note: unknown minors fall back to "Windows 9x m.n" or "Windows NT m.n", and 6.x
  // shortens to "NT6". A 64-bit 5.2 workstation is XP x64, and Home Server also shortens to "XP".
  // 2008 R2 shortens to "2008", 8.1 to "8", 6.4 is "10 alpha", and Home Server 2011 shortens to
  // "7". A 10.0 server is 2019 from build 17733 and 2016 below it. Suite words join in the order
  // Datacenter, Enterprise, Web, Compute Cluster.
  const DescribeCase cases[] = {
      // Win32s and the 9x family.
      {{kPlatformWin32s, 3, 11}, kFull, "Windows 3.11"},
      {{kPlatformWindows9x, 4, 0, 950}, kFull, "Windows 95"},
      {{kPlatformWindows9x, 4, 0, 1111}, kFull, "Windows 95 OSR2"},
      {{kPlatformWindows9x, 4, 0, 1111}, kVersion, "Windows 95"},
      {{kPlatformWindows9x, 4, 10, 1998}, kFull, "Windows 98"},
      {{kPlatformWindows9x, 4, 10, 2222}, kFull, "Windows 98 SE"},
      {{kPlatformWindows9x, 4, 10, 2222}, kShort, "98"},
      {{kPlatformWindows9x, 4, 10, 0x040A08AE}, kFull, "Windows 98 SE"},  // 4.10 in the high word
      {{kPlatformWindows9x, 4, 90, 3000}, kFull, "Windows ME"},
      {{kPlatformWindows9x, 5, 1}, kFull, "Windows 9x 5.1"},
      // NT 4 and 2000.
      {{kPlatformNt, 4, 0, 1381, kWs, 0, 0, false, u"Service Pack 6"}, kFull,
       "Windows NT 4.0 Service Pack 6"},
      {{kPlatformNt, 5, 0, 2195, kWs}, kFull, "Windows 2000 Professional"},
      {{kPlatformNt, 5, 0, 2195, kSrv, 0, kSuiteEnterprise}, kFull, "Windows 2000 Advanced Server"},
      {{kPlatformNt, 5, 0, 2195, kSrv, 0, kSuiteDatacenter}, kFull, "Windows 2000 Datacenter Server"},
      {{kPlatformNt, 5, 0, 2195, kDc}, kFull, "Windows 2000 Server"},
      {{kPlatformNt, 5, 0, 2195, kSrv}, kVersion, "Windows 2000"},
      // XP.
      {{kPlatformNt, 5, 1, 2600, kWs}, kFull, "Windows XP Professional"},
      {{kPlatformNt, 5, 1, 2600, kWs, 0, kSuitePersonal}, kFull, "Windows XP Home"},
      {{kPlatformNt, 5, 1, 2600, kWs, 0, kSuiteEmbedded}, kFull, "Windows XP Professional Embedded"},
      {{kPlatformNt, 5, 1, 2600, kWs, 0, kSuitePersonal, false, u"Service Pack 3"}, kShort, "XP"},
      {{kPlatformNt, 5, 7}, kFull, "Windows NT 5.7"},
      // 5.2: XP x64, Home Server, the 2003 family.
      {{kPlatformNt, 5, 2, 3790, kWs, 0, 0, true}, kFull, "Windows XP Professional x64"},
      {{kPlatformNt, 5, 2, 3790, kWs, 0, 0, true}, kVersion, "Windows XP"},
      {{kPlatformNt, 5, 2, 3790, kSrv, 0, kSuiteHomeServer}, kFull, "Windows Home Server"},
      {{kPlatformNt, 5, 2, 3790, kSrv, 0, kSuiteHomeServer}, kShort, "XP"},
      {{kPlatformNt, 5, 2, 3790, kSrv}, kFull, "Windows Server 2003"},
      {{kPlatformNt, 5, 2, 3790, kSrv, 0, kSuiteStorageServer}, kFull, "Windows Storage Server 2003"},
      {{kPlatformNt, 5, 2, 3790, kSrv, 0, kSuiteEnterprise | kSuiteWebEdition}, kFull,
       "Windows Server 2003 Enterprise Web"},
      {{kPlatformNt, 5, 2, 3790, kSrv, 0, kSuiteDatacenter | kSuiteComputeCluster}, kFull,
       "Windows Server 2003 Datacenter Compute Cluster"},
      {{kPlatformNt, 5, 2, 3790, kSrv, 0, kSuiteEnterprise}, kVersion, "Windows Server 2003"},
      {{kPlatformNt, 5, 2, 3790, kSrv, 0, kSuiteEnterprise}, kShort, "2003"},
      // Vista and Server 2008: suite words only without an edition code.
      {{kPlatformNt, 6, 0, 6002, kWs, 0, kSuitePersonal}, kFull, "Windows Vista Home"},
      {{kPlatformNt, 6, 0, 6002, kWs, 3, kSuitePersonal}, kFull, "Windows Vista Home Premium"},
      {{kPlatformNt, 6, 0, 6002, kWs, 0, kSuitePersonal}, kVersion, "Windows Vista"},
      {{kPlatformNt, 6, 0, 6002, kSrv, 0, kSuiteDatacenter}, kFull, "Windows Server 2008 Datacenter"},
      {{kPlatformNt, 6, 0, 6002, kSrv, 0, kSuiteDatacenter | kSuiteEnterprise}, kFull,
       "Windows Server 2008 Datacenter Enterprise"},
      {{kPlatformNt, 6, 0, 6002, kSrv, 10, kSuiteEnterprise}, kFull, "Windows Server 2008 Enterprise"},
      {{kPlatformNt, 6, 0, 6002, kSrv, 0, kSuiteEnterprise}, kShort, "2008"},
      // 7 and Server 2008 R2.
      {{kPlatformNt, 6, 1, 7601, kWs, 3, 0, false, u"Service Pack 1"}, kFull,
       "Windows 7 Home Premium Service Pack 1"},
      {{kPlatformNt, 6, 1, 7601, kWs, 3, 0, false, u"Service Pack 1"}, kNoSp,
       "Windows 7 Home Premium"},
      {{kPlatformNt, 6, 1, 7601, kWs, 3, 0, false, u"Service Pack 1"}, kUnsupportedMessage,
       "Windows 7"},
      {{kPlatformNt, 6, 1, 7601, kWs, 3, 0, false, u"Service Pack 1"}, kVersion,
       "Windows 7 Service Pack 1"},
      {{kPlatformNt, 6, 1, 7601, kWs, 1, 0, true, u"Service Pack 1"}, kShort, "7"},
      {{kPlatformNt, 6, 1, 7601, kSrv, 0, kSuiteEnterprise, true}, kFull,
       "Windows Server 2008 R2 Enterprise x64"},
      {{kPlatformNt, 6, 1, 7601, kSrv, 7}, kShort, "2008"},
      {{kPlatformNt, 6, 1, 7601, kSrv, kProductCodeHomeServer2011}, kFull, "Windows Home Server 2011"},
      {{kPlatformNt, 6, 1, 7601, kSrv, kProductCodeHomeServer2011}, kShort, "7"},
      // 8, 8.1, the 10 preview and unknown 6.x.
      {{kPlatformNt, 6, 2, 9200, kWs, 48, 0, true}, kFull, "Windows 8 Professional x64"},
      {{kPlatformNt, 6, 2, 9200, kSrv}, kFull, "Windows Server 2012"},
      {{kPlatformNt, 6, 2, 9200, kSrv}, kShort, "2012"},
      {{kPlatformNt, 6, 3, 9600, kWs}, kFull, "Windows 8.1"},
      {{kPlatformNt, 6, 3, 9600, kWs}, kShort, "8"},
      {{kPlatformNt, 6, 3, 9600, kDc, 8}, kFull, "Windows Server 2012 R2 Datacenter"},
      {{kPlatformNt, 6, 3, 9600, kSrv}, kShort, "2012"},
      {{kPlatformNt, 6, 4, 9841, kWs}, kFull, "Windows 10 alpha"},
      {{kPlatformNt, 6, 4, 9841, kWs}, kShort, "10"},
      {{kPlatformNt, 6, 9, 1, kWs}, kFull, "Windows NT 6.9"},
      {{kPlatformNt, 6, 9, 1, kWs}, kShort, "NT6"},
      // 10 and the 2016/2019 servers.
      {{kPlatformNt, 10, 0, 19041, kWs, 48}, kShort, "10"},
      {{kPlatformNt, 10, 0, 17763, kSrv, 8}, kFull, "Windows Server 2019 Datacenter"},
      {{kPlatformNt, 10, 0, 17733, kSrv}, kShort, "2019"},
      {{kPlatformNt, 10, 0, 17732, kSrv}, kShort, "2016"},
      {{kPlatformNt, 10, 0, 14393, kSrv, 8}, kFull, "Windows Server 2016 Datacenter"},
      {{kPlatformNt, 10, 1, 1, kWs}, kFull, "Windows NT 10.1"},
      {{kPlatformNt, 11, 0, 1, kWs, 48}, kFull, "Windows NT 11.0 Professional"},
      // Edition codes outside the table add nothing, and NT 5 never uses them.
      {{kPlatformNt, 6, 1, 7601, kWs, 19}, kFull, "Windows 7"},
      {{kPlatformNt, 6, 1, 7601, kWs, 0xABCD}, kFull, "Windows 7"},
      {{kPlatformNt, 5, 1, 2600, kWs, 48}, kFull, "Windows XP Professional"},
      // A failed version query leaves a zeroed record.
      {{kPlatformWin32s, 0, 0, 0, 0}, kFull, "Windows 0.0"},
  };
  for (const DescribeCase& c : cases) {
    // Version, build and flags identify the failing row, since the expected text alone may repeat
    // across rows.
    EXPECT_EQ(describeAs(c.record, c.flags), c.expected)
        << c.record.major << "." << c.record.minor << " build " << c.record.build << " flags "
        << c.flags;
  }
}

TEST(OsDescription, EditionTableCoversEveryListedCode) {
  // Each listed code maps to its word with a leading space. Codes 4 and 10 share " Enterprise".
  const std::pair<uint32_t, const char*> rows[] = {
      {1, " Ultimate"}, {4, " Enterprise"}, {10, " Enterprise"}, {24, " for Windows Essential Server Solutions"},
      {35, " for Windows Essential Server Solutions (without Hyper-V)"}, {49, " Professional N"},
      {56, " MultiPoint Server"}, {57, " MultiPoint Server (core)"},
      {63, " Small Business Server Premium (core)"}, {64, " Cluster Server (without Hyper-V)"},
  };
  for (const auto& [code, suffix] : rows) EXPECT_EQ(editionSuffix(code), suffix) << code;
  // Codes between and beyond the listed ones give an empty string, not a fallback word.
  for (uint32_t unlisted : {0u, 19u, 34u, 50u, 55u, 58u, 62u, 65u, 101u}) {
    EXPECT_EQ(editionSuffix(unlisted), "") << unlisted;
  }
}

TEST(OsDescription, SystemMetricsNameXpEditionsAndServer2003R2) {
  // Live facts gathered outside the version record. On XP each true flag appends its words in the
  // order Media Center, Starter, Tablet PC.
  OsLiveFacts xpMetrics;
  xpMetrics.mediaCenter = true;
  xpMetrics.starter = true;
  xpMetrics.tabletPc = true;
  EXPECT_EQ(describeAs({kPlatformNt, 5, 1, 2600, kWs}, kFull, xpMetrics),
            "Windows XP Professional Media Center Starter Tablet PC");
  // The version-only form drops all of these words.
  EXPECT_EQ(describeAs({kPlatformNt, 5, 1, 2600, kWs}, kVersion, xpMetrics), "Windows XP");

  OsLiveFacts r2;
  r2.serverR2 = true;
  // R2 goes right after "2003" and before the suite words.
  EXPECT_EQ(describeAs({kPlatformNt, 5, 2, 3790, kSrv, 0, kSuiteEnterprise}, kFull, r2),
            "Windows Server 2003 R2 Enterprise");
  // R2 stays in the version-only form, because it names the version rather than an edition.
  EXPECT_EQ(describeAs({kPlatformNt, 5, 2, 3790, kSrv, 0, kSuiteEnterprise}, kVersion, r2),
            "Windows Server 2003 R2");
  // The short form stays "2003" whether or not the system is R2.
  EXPECT_EQ(describeAs({kPlatformNt, 5, 2, 3790, kSrv}, kShort, r2), "2003");
}

// The release id is appended only for Windows 10 workstations. It appears in the full form and the
// kUnsupportedMessage form, never in the short form, and the 2019 server and 8.1 ignore it.
TEST(OsDescription, ReleaseIdFollowsOnlyFullDescriptionsOfWindows10Workstations) {
  OsLiveFacts live;
  live.releaseId = u"1909";
  const Record pro{kPlatformNt, 10, 0, 18363, kWs, 48};
  EXPECT_EQ(describeAs(pro, kFull, live), "Windows 10 Professional 1909");
  EXPECT_EQ(describeAs(pro, kUnsupportedMessage, live), "Windows 10 1909");
  EXPECT_EQ(describeAs(pro, kShort, live), "10");
  EXPECT_EQ(describeAs({kPlatformNt, 10, 0, 17763, kSrv, 8}, kFull, live),
            "Windows Server 2019 Datacenter");
  EXPECT_EQ(describeAs({kPlatformNt, 6, 3, 9600, kWs}, kFull, live), "Windows 8.1");
}

TEST(OsDescription, ServicePackTextIsSpacedConvertedAndTrimmed) {
  // Already led by a space: no second one. Trailing blanks of any kind are trimmed.
  EXPECT_EQ(describeAs({kPlatformNt, 5, 1, 2600, kWs, 0, 0, false, u" Service Pack 2"}, kFull),
            "Windows XP Professional Service Pack 2");
  // Trailing tab, CR, LF and spaces are all removed before the text is appended.
  EXPECT_EQ(describeAs({kPlatformNt, 5, 1, 2600, kWs, 0, 0, false, u"SP2 \t\r\n "}, kFull),
            "Windows XP Professional SP2");
  // A service pack of only blanks adds nothing, not even the separating space.
  EXPECT_EQ(describeAs({kPlatformNt, 5, 1, 2600, kWs, 0, 0, false, u"   "}, kFull),
            "Windows XP Professional");
  // Characters outside the ANSI code page become "?".
  EXPECT_EQ(describeAs({kPlatformNt, 5, 1, 2600, kWs, 0, 0, false, u"Paquet \u00e9 \u4e2d"}, kFull),
            "Windows XP Professional Paquet \xe9 ?");
}

// A wine version puts "WINE <version> reporting as" before the full and version-only forms. The
// short form is unchanged.
TEST(OsDescription, WineVersionLeadsTheFullFormOnly) {
  OsVersionRecord record = recordOf({kPlatformNt, 6, 1, 7601, kWs, 1, 0, true, u"Service Pack 1"});
  record.wineVersion = "8.0";
  EXPECT_EQ(describe(record, {}, kFull), "WINE 8.0 reporting as Windows 7 Ultimate x64 Service Pack 1");
  EXPECT_EQ(describe(record, {}, kUnsupportedMessage), "WINE 8.0 reporting as Windows 7");
  EXPECT_EQ(describe(record, {}, kShort), "7");
}

// One row for the numeric checks: a record, the live R2 flag, and the expected system code and
// family mask.
struct CodeCase {
  Record record;
  bool serverR2;
  int code;
  uint32_t mask;
};

TEST(OsDescription, SystemCodesAndFamilyMasks) {
  // By the rows: the code is 0 for Win32s, 9x, NT 3, NT 4, 2000 and unknown versions. From XP on
  // the codes are even numbers, and 5.2 splits into 20 (XP 32-bit), 24 (x64), 22 (2003), 26 (R2)
  // and 28 (Home Server). Each family mask is one bit. A 6.4 server shares code 48 and mask 0x8000
  // with Windows 10, a domain controller on 6.1 counts as a server, and a platform id of 7 falls
  // to kFamilyOther.
  const CodeCase cases[] = {
      {{kPlatformWin32s, 3, 11}, false, 0, kFamilyWin32s},
      {{kPlatformWindows9x, 4, 0}, false, 0, kFamilyWindows95},
      {{kPlatformWindows9x, 4, 9}, false, 0, kFamilyWindows95},
      {{kPlatformWindows9x, 4, 10}, false, 0, kFamilyWindows98},
      {{kPlatformWindows9x, 4, 89}, false, 0, kFamilyWindows98},
      {{kPlatformWindows9x, 4, 90}, false, 0, kFamilyWindowsMe},
      {{kPlatformWindows9x, 3, 0}, false, 0, kFamilyOther},
      {{kPlatformNt, 3, 51}, false, 0, kFamilyNt3},
      {{kPlatformNt, 4, 0}, false, 0, kFamilyNt4},
      {{kPlatformNt, 5, 0}, false, 0, kFamilyWindows2000},
      {{kPlatformNt, 5, 1}, false, kOsCodeXp, kFamilyWindowsXp},
      {{kPlatformNt, 5, 2, 3790, kWs, 0, 0, true}, false, 24, 0x100},
      {{kPlatformNt, 5, 2, 3790, kWs, 0, 0, false}, false, 20, 0x100},
      {{kPlatformNt, 5, 2, 3790, kSrv, 0, kSuiteHomeServer}, false, 28, 0x200},
      {{kPlatformNt, 5, 2, 3790, kSrv}, true, 26, 0x200},
      {{kPlatformNt, 5, 2, 3790, kSrv}, false, 22, 0x200},
      {{kPlatformNt, 5, 3}, false, 0, kFamilyOther},
      {{kPlatformNt, 6, 0, 6002, kWs}, false, 30, 0x400},
      {{kPlatformNt, 6, 0, 6002, kSrv}, false, 32, 0x800},
      {{kPlatformNt, 6, 1, 7601, kWs}, false, 36, 0x1000},
      {{kPlatformNt, 6, 1, 7601, kDc}, false, 34, 0x800},
      {{kPlatformNt, 6, 1, 7601, kSrv, kProductCodeHomeServer2011}, false, 38, 0x800},
      {{kPlatformNt, 6, 2, 9200, kWs}, false, 40, 0x2000},
      {{kPlatformNt, 6, 2, 9200, kSrv}, false, 42, 0x4000},
      {{kPlatformNt, 6, 3, 9600, kWs}, false, 44, 0x2000},
      {{kPlatformNt, 6, 3, 9600, kSrv}, false, 46, 0x4000},
      {{kPlatformNt, 6, 4, 9841, kSrv}, false, 48, 0x8000},
      {{kPlatformNt, 6, 5}, false, 0, kFamilyOther},
      {{kPlatformNt, 10, 0, 19041, kWs, 48}, false, 48, 0x8000},
      {{kPlatformNt, 10, 0, 14393, kSrv, 8}, false, 50, 0x10000},
      {{kPlatformNt, 10, 0, 17732, kSrv}, false, 50, 0x10000},
      {{kPlatformNt, 10, 0, 17733, kSrv}, false, 52, 0x20000},
      {{kPlatformNt, 10, 0, 17763, kSrv, 8}, false, 52, 0x20000},
      {{kPlatformNt, 10, 1, 1, kWs}, false, 0, kFamilyOther},
      {{kPlatformNt, 11, 0, 1, kWs}, false, 0, kFamilyOther},
      {{7, 10, 0, 1, kWs}, false, 0, kFamilyOther},
      // A failed version query.
      {{kPlatformWin32s, 0, 0, 0, 0}, false, 0, kFamilyWin32s},
  };
  for (const CodeCase& c : cases) {
    OsVersionRecord record = recordOf(c.record);
    OsLiveFacts live;
    live.serverR2 = c.serverR2;
    std::string label = "platform " + std::to_string(c.record.platform) + " " +
                        std::to_string(c.record.major) + "." + std::to_string(c.record.minor) +
                        " type " + std::to_string(c.record.type);
    // `osCode` takes the live facts because only `serverR2` separates codes 22 and 26 with the
    // same mask.
    EXPECT_EQ(osCode(record, live), c.code) << label;
    EXPECT_EQ(familyMask(record), c.mask) << label;
    EXPECT_EQ(familyMaskWithWine(record), c.mask) << label;
    // The wine version is set after the first checks, so the same record is tested both without
    // and with it.
    record.wineVersion = "8.0";
    // Only `familyMaskWithWine` adds the wine bit, on top of the system's own family.
    EXPECT_EQ(familyMaskWithWine(record), c.mask | kFamilyWine) << label;
    // `familyMask` ignores the wine version entirely.
    EXPECT_EQ(familyMask(record), c.mask) << label;
  }
}

// Only kWs is a workstation, and kSrv and kDc are both servers. Type 0 and the unknown type 4 are
// neither.
TEST(OsDescription, ProductTypePredicates) {
  const std::tuple<uint8_t, bool, bool> rows[] = {
      {0, false, false}, {kWs, true, false}, {kDc, false, true}, {kSrv, false, true}, {4, false, false}};
  for (const auto& [type, workstation, server] : rows) {
    // A default record with only the product type set, so nothing else can change the answer.
    OsVersionRecord record;
    record.productType = type;
    EXPECT_EQ(isWorkstation(record), workstation) << int(type);
    EXPECT_EQ(isServer(record), server) << int(type);
  }
}

}  // namespace
}  // namespace tessaron
