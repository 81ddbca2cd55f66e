// The running Windows as the engine sees it under Wine: the record against the system's
// own answers, and what the description, code and mask make of it.
#include <gtest/gtest.h>

#include <windows.h>

#include "platform/os_info_win.h"
#include "platform/win_text_win.h"

namespace tessaron {
namespace {

TEST(OsInfo, RecordAgreesWithTheSystemAndIsFilledOnce) {
  const OsVersionRecord& record = OperatingSystemInfo::get();
  EXPECT_EQ(&record, &OperatingSystemInfo::get());

  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)));
  EXPECT_EQ(record.infoSize, kVersionRecordSize);
  EXPECT_EQ(record.majorVersion, info.dwMajorVersion);
  EXPECT_EQ(record.minorVersion, info.dwMinorVersion);
  EXPECT_EQ(record.buildNumber, info.dwBuildNumber);
  EXPECT_EQ(record.platformId, kPlatformNt);
  EXPECT_EQ(record.productType, info.wProductType);
  EXPECT_EQ(record.servicePack, fromWide(info.szCSDVersion));

  SYSTEM_INFO native{};
  GetNativeSystemInfo(&native);
  EXPECT_EQ(record.processorArchitecture, native.wProcessorArchitecture);
  EXPECT_EQ(record.processorCount, native.dwNumberOfProcessors);
  // The test prefix is 64-bit and this program 32-bit: the native answer, not WOW64's.
  EXPECT_TRUE(record.is64Bit);
  EXPECT_TRUE(OperatingSystemInfo::isWindows64());

  DWORD productCode = 0;
  ASSERT_TRUE(GetProductInfo(info.dwMajorVersion, info.dwMinorVersion, info.wServicePackMajor,
                             info.wServicePackMinor, &productCode));
  EXPECT_EQ(record.productCode, productCode);

  ASSERT_TRUE(record.wineVersion.has_value());
  EXPECT_FALSE(record.wineVersion->empty());
}

// Wine reports a Windows 7 workstation unless a prefix is told otherwise.
TEST(OsInfo, DescribesWineReportingAsWindows7) {
  const OsVersionRecord& record = OperatingSystemInfo::get();
  ASSERT_EQ(record.majorVersion, 6u);
  ASSERT_EQ(record.minorVersion, 1u);
  ASSERT_TRUE(OperatingSystemInfo::isWorkstation());
  EXPECT_FALSE(OperatingSystemInfo::isServer());

  const std::string winePrefix = "WINE " + *record.wineVersion + " reporting as Windows ";
  const std::string full = OperatingSystemInfo::describe(0);
  std::cout << "describe(0): " << full << "\n";
  EXPECT_EQ(full.rfind(winePrefix + "7", 0), 0u) << full;
  EXPECT_NE(full.find(" x64"), std::string::npos) << full;
  if (!record.servicePack.empty()) {
    EXPECT_EQ(full.substr(full.size() - record.servicePack.size()), utf16ToAnsi(record.servicePack));
    EXPECT_EQ(OperatingSystemInfo::describe(kDescribeWithoutServicePack).find(utf16ToAnsi(record.servicePack)),
              std::string::npos);
  }
  EXPECT_EQ(OperatingSystemInfo::describe(kDescribeWithoutServicePack | kDescribeVersionOnly), winePrefix + "7");
  EXPECT_EQ(OperatingSystemInfo::describe(kDescribeShort), "7");

  EXPECT_EQ(OperatingSystemInfo::osCode(), kOsCodeWindows7);
  EXPECT_EQ(OperatingSystemInfo::familyMask(), kFamilyWindows7);
  EXPECT_EQ(OperatingSystemInfo::familyMaskWithWine(), kFamilyWindows7 | kFamilyWine);
}

}  // namespace
}  // namespace tessaron
