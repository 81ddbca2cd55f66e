// The running Windows as the engine sees it under Wine: the record against the system's
// own answers, and what the description, code and mask make of it.
#include <gtest/gtest.h>

#include <windows.h>

#include <iostream>
#include <map>
#include <sstream>

#include "core/text.h"
#include "engine_process.h"
#include "platform/os_info_win.h"
#include "platform/win_text_win.h"

namespace tessaron {
namespace {

// Key where Windows keeps its version details; the Windows 10 test writes a ReleaseId under it so
// that the description can carry a release.
constexpr wchar_t kCurrentVersionKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion";

// Checks the cached record field by field against GetVersionExW, GetNativeSystemInfo and
// GetProductInfo. Comparing the addresses from two get() calls shows that one record is built and
// then handed out each time.
TEST(OsInfo, RecordAgreesWithTheSystemAndIsFilledOnce) {
  const OsVersionRecord& record = OperatingSystemInfo::get();
  // Addresses, not contents, are compared: both calls must return the same object.
  EXPECT_EQ(&record, &OperatingSystemInfo::get());

  OSVERSIONINFOEXW info{};
  // This size selects the extended structure, which is the one that carries wProductType and the
  // service pack numbers used below.
  info.dwOSVersionInfoSize = sizeof(info);
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)));
  // The record's size field holds the engine's own kVersionRecordSize, whatever structure size the
  // system call used.
  EXPECT_EQ(record.infoSize, kVersionRecordSize);
  EXPECT_EQ(record.majorVersion, info.dwMajorVersion);
  EXPECT_EQ(record.minorVersion, info.dwMinorVersion);
  EXPECT_EQ(record.buildNumber, info.dwBuildNumber);
  EXPECT_EQ(record.platformId, kPlatformNt);
  EXPECT_EQ(record.productType, info.wProductType);
  // szCSDVersion is wide text; fromWide converts it to the form of the record's service pack field
  // before comparing.
  EXPECT_EQ(record.servicePack, fromWide(info.szCSDVersion));

  SYSTEM_INFO native{};
  // GetNativeSystemInfo rather than GetSystemInfo, because the latter reports the WOW64 view to a
  // 32-bit process.
  GetNativeSystemInfo(&native);
  EXPECT_EQ(record.processorArchitecture, native.wProcessorArchitecture);
  EXPECT_EQ(record.processorCount, native.dwNumberOfProcessors);
  // The test prefix is 64-bit and this program 32-bit: the native answer, not WOW64's.
  EXPECT_TRUE(record.is64Bit);
  EXPECT_TRUE(OperatingSystemInfo::isWindows64());

  DWORD productCode = 0;
  // GetProductInfo takes the version and service pack numbers from the same GetVersionExW answer,
  // so the product code is checked against a consistent system.
  ASSERT_TRUE(GetProductInfo(info.dwMajorVersion, info.dwMinorVersion, info.wServicePackMajor,
                             info.wServicePackMinor, &productCode));
  EXPECT_EQ(record.productCode, productCode);

  // The description prefix built in the next tests dereferences this version, so it must be
  // present and non-empty.
  ASSERT_TRUE(record.wineVersion.has_value());
  EXPECT_FALSE(record.wineVersion->empty());
}

// Wine reports a Windows 7 workstation unless a prefix is told otherwise.
TEST(OsInfo, DescribesWineReportingAsWindows7) {
  const OsVersionRecord& record = OperatingSystemInfo::get();
  // ASSERT rather than EXPECT: every check below assumes Windows 7, so a prefix set to another
  // version stops the test here.
  ASSERT_EQ(record.majorVersion, 6u);
  ASSERT_EQ(record.minorVersion, 1u);
  ASSERT_TRUE(OperatingSystemInfo::isWorkstation());
  EXPECT_FALSE(OperatingSystemInfo::isServer());

  // For example, a Wine version "X" gives "WINE X reporting as Windows ", to which the version
  // name is appended.
  const std::string winePrefix = "WINE " + *record.wineVersion + " reporting as Windows ";
  // Flags 0 ask for the full text: prefix, name, " x64" and any service pack at the end.
  const std::string full = OperatingSystemInfo::describe(0);
  std::cout << "describe(0): " << full << "\n";
  // rfind from position 0 only matches at the start, so this is a starts-with test.
  EXPECT_EQ(full.rfind(winePrefix + "7", 0), 0u) << full;
  EXPECT_NE(full.find(" x64"), std::string::npos) << full;
  // Skipped when the record has no service pack text, because an empty tail would match any
  // description.
  if (!record.servicePack.empty()) {
    // The record keeps the service pack as UTF-16, but the description is ANSI text, so the pack
    // is converted before its tail is compared.
    EXPECT_EQ(full.substr(full.size() - record.servicePack.size()), utf16ToAnsi(record.servicePack));
    EXPECT_EQ(OperatingSystemInfo::describe(kDescribeWithoutServicePack).find(utf16ToAnsi(record.servicePack)),
              std::string::npos);
  }
  // With both flags the result is exactly the prefix and "7", with no architecture and no service
  // pack.
  EXPECT_EQ(OperatingSystemInfo::describe(kDescribeWithoutServicePack | kDescribeVersionOnly), winePrefix + "7");
  EXPECT_EQ(OperatingSystemInfo::describe(kDescribeShort), "7");

  // The code and both masks must agree with the Windows 7 reading; only familyMaskWithWine adds
  // the Wine bit.
  EXPECT_EQ(OperatingSystemInfo::osCode(), kOsCodeWindows7);
  EXPECT_EQ(OperatingSystemInfo::familyMask(), kFamilyWindows7);
  EXPECT_EQ(OperatingSystemInfo::familyMaskWithWine(), kFamilyWindows7 | kFamilyWine);
}

// Runs inside a copy of this program that Wine reports Windows 10 to, started by the test
// below; it writes what the engine makes of that system to standard error.
TEST(OsInfoProbe, DISABLED_ReportsTheSystem) {
  // Each line is "key=value" so that the parent can parse it with probeLines; standard error is
  // the channel the parent reads.
  const OsVersionRecord& record = OperatingSystemInfo::get();
  std::cerr << "version=" << record.majorVersion << "." << record.minorVersion << "\n"
            << "full=" << OperatingSystemInfo::describe(0) << "\n"
            << "short=" << OperatingSystemInfo::describe(kDescribeShort) << "\n"
            << "message=" << OperatingSystemInfo::describe(kDescribeWithoutServicePack | kDescribeVersionOnly)
            << "\n"
            << "code=" << OperatingSystemInfo::osCode() << "\n"
            << "mask=" << OperatingSystemInfo::familyMaskWithWine() << "\n";
}

// Sets a value for the life of a test and puts the old state back.
class ScopedRegistryText {
 public:
  // Creates the key if needed, remembers any old value with its type, then writes the new text as
  // REG_SZ. If the key cannot be opened, nothing is written and written() stays false.
  ScopedRegistryText(HKEY root, std::wstring key, std::wstring name, const std::wstring& value)
      : root_(root), key_(std::move(key)), name_(std::move(name)) {
    HKEY opened = nullptr;
    if (RegCreateKeyExW(root_, key_.c_str(), 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &opened,
                        nullptr) != ERROR_SUCCESS) {
      return;
    }
    DWORD size = 0;
    // A null buffer asks only for the size in bytes, which also tells whether the value exists.
    hadValue_ = RegQueryValueExW(opened, name_.c_str(), nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
    if (hadValue_) {
      // One extra character, so a stored value without a closing NUL still fits.
      old_.resize(size / sizeof(wchar_t) + 1);
      DWORD readSize = static_cast<DWORD>(old_.size() * sizeof(wchar_t));
      RegQueryValueExW(opened, name_.c_str(), nullptr, &oldType_, reinterpret_cast<BYTE*>(old_.data()), &readSize);
      // Trims to the bytes actually read, so the destructor writes back the same length.
      old_.resize(readSize / sizeof(wchar_t));
    }
    // The size counts the closing NUL, as REG_SZ data is expected to include it.
    written_ = RegSetValueExW(opened, name_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    RegCloseKey(opened);
  }
  // Puts back the old value with its original type, or deletes the value if there was none;
  // failures are ignored because a destructor cannot report them.
  ~ScopedRegistryText() {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root_, key_.c_str(), 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS) return;
    if (hadValue_) {
      RegSetValueExW(opened, name_.c_str(), 0, oldType_, reinterpret_cast<const BYTE*>(old_.data()),
                     static_cast<DWORD>(old_.size() * sizeof(wchar_t)));
    } else {
      RegDeleteValueW(opened, name_.c_str());
    }
    RegCloseKey(opened);
  }
  bool written() const { return written_; }

 private:
  HKEY root_;
  std::wstring key_;
  std::wstring name_;
  bool hadValue_ = false;
  DWORD oldType_ = REG_SZ;
  std::wstring old_;
  bool written_ = false;
};

// Maps each "key=value" line to its key; lines without '=' are skipped, a repeated key keeps its
// last value, and a CR left by CRLF output is dropped. For example, "short=10\r\n" gives "short"
// -> "10".
std::map<std::string, std::string> probeLines(const std::string& text) {
  std::map<std::string, std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t equals = line.find('=');
    if (equals != std::string::npos) lines[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return lines;
}

// Copies this test program under a new name, tells Wine through that name's AppDefaults key to
// report Windows 10, sets a ReleaseId, then runs the copy's probe and parses its report.
TEST(OsInfo, DescribesAWindows10SystemWithItsReleaseId) {
  using testing::makeScratchFolder;
  const std::u16string folder = makeScratchFolder(u"os-probe");
  const std::u16string probe = folder + u"\\tessaron-os-probe-win10.exe";
  // The copy's file name must match the AppDefaults key below, because Wine looks up that setting
  // by executable name.
  ASSERT_TRUE(CopyFileW(wide(ownModulePath()), wide(probe), FALSE));
  ScopedRegistryText version(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\tessaron-os-probe-win10.exe",
                             L"Version", L"win10");
  ASSERT_TRUE(version.written());
  // Both scoped values are put back when the test ends, in reverse order of construction.
  ScopedRegistryText releaseId(HKEY_LOCAL_MACHINE, kCurrentVersionKey, L"ReleaseId", L"1909");
  ASSERT_TRUE(releaseId.written());

  testing::EngineRun run =
      testing::runEngine(probe, u"--gtest_also_run_disabled_tests --gtest_filter=OsInfoProbe.*");
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.exitCode, 0u) << run.standardError;
  std::map<std::string, std::string> report = probeLines(run.standardError);
  const std::string wine = "WINE " + *OperatingSystemInfo::get().wineVersion + " reporting as Windows 10";
  std::cout << "as Windows 10: " << report["full"] << "\n";

  EXPECT_EQ(report["version"], "10.0");
  EXPECT_EQ(report["full"].rfind(wine + " ", 0), 0u) << report["full"];
  // The last nine characters, " x64 1909", show that the ReleaseId follows the architecture at the
  // end.
  EXPECT_EQ(report["full"].substr(report["full"].size() - 9), " x64 1909") << report["full"];
  EXPECT_EQ(report["short"], "10");
  EXPECT_EQ(report["message"], wine + " 1909");
  EXPECT_EQ(report["code"], std::to_string(kOsCodeWindows10));
  EXPECT_EQ(report["mask"], std::to_string(kFamilyWindows10 | kFamilyWine));
}

}  // namespace
}  // namespace tessaron
