// The product registration record in the real registry of the test prefix: every value with
// its type, the product icon, the project's own values in subkeys, the read-back check, the
// installation-folder value, and finding an installed product again.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "engine_process.h"
#include "format/option_bits.h"
#include "platform/registry_key_win.h"
#include "platform/registry_paths_win.h"
#include "platform/win_text_win.h"
#include "uninstall/product_registration_win.h"
#include "uninstall/uninstall_start_texts.h"

namespace tessaron::testing {
namespace {

// Process id and tick count, so parallel runs and reruns get different key and folder names.
std::u16string uniqueSuffix() {
  return asciiToUtf16(std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount()));
}

// A value as the registry holds it: its type and, for texts, the wide text without its
// closing NUL, for numbers the number.
struct StoredValue {
  std::u16string name;
  DWORD type;
  std::u16string text;
  // Set only for REG_DWORD and REG_QWORD values.
  uint64_t number = 0;
};

// Formats "name type N value", e.g. a REG_DWORD 3 named VersionMajor gives "VersionMajor type 4
// 3"; empty text leaves a trailing space.
std::string describe(const StoredValue& value) {
  std::string line = utf16ToUtf8(value.name) + " type " + std::to_string(value.type) + " ";
  if (value.type == REG_DWORD || value.type == REG_QWORD) return line + std::to_string(value.number);
  return line + utf16ToUtf8(value.text);
}

// What the key holds for `name`, or "<name> missing".
std::string storedValue(const RegKey& key, const std::u16string& name) {
  std::optional<RegistryValue> value = key.readValue(name);
  if (!value) return utf16ToUtf8(name) + " missing";
  StoredValue stored{name, value->type, u""};
  if (value->type == REG_DWORD || value->type == REG_QWORD) {
    // Walks the bytes from last to first, shifting each in, so little-endian data becomes a
    // number: a REG_QWORD of 01 00 00 00 01 00 00 00 gives 4294967297.
    for (size_t i = value->data.size(); i-- > 0;) stored.number = stored.number << 8 | value->data[i];
  } else {
    // Text that cannot be read shows as "<unreadable>", so the mismatch appears in the compared
    // lines.
    stored.text = registryValueWideText(*value, false, 100000).value_or(u"<unreadable>");
  }
  return describe(stored);
}

class ProductRegistration : public ::testing::Test {
 protected:
  // Each test gets its own registration name, a scratch folder with an "uninst" subfolder, and a
  // user key, all with a unique suffix.
  void SetUp() override {
    name_ = u"Tessaron Registration Test " + uniqueSuffix();
    folder_ = makeScratchFolder(u"registration-" + uniqueSuffix());
    CreateDirectoryW(wide(folder_ + u"\\uninst"), nullptr);
    userKey_ = u"Software\\Tessaron Registration Test " + uniqueSuffix();

    // The create-uninstaller option is what turns registration on; a later test clears
    // productFlags to show that nothing is written without it.
    in_.productFlags = combineOptionWords(kFirstCreateUninstaller, kSecondCheckImageChecksum);
    in_.productFlags2 = 0x80;
    in_.registrationName = name_;
    in_.installLocation = folder_;
    in_.uninstallSubdir = u"uninst";
    in_.uninstallerFileName = u"uninstall.exe";
    in_.displayName = u"Registration Test Caf\u00E9";
    in_.installSource = u"C:\\Downloads\\Setup.exe";
    in_.publisher = u"Qorvex";
    in_.displayVersion = "3.14.1";
    in_.noDowngradeBelow = "2.0";
    // A six-byte icon directory header with no images; it is written out as product.ico.
    in_.productIcon = {0, 0, 1, 0, 0, 0};  // an icon directory with no images
    in_.productStartMenu = u"Qorvex\\Test";
    // Byte 0xA9 lies above ASCII, so its read-back shows the ANSI code page conversion.
    in_.sharedFiles = "\"C:\\Shared\\q.tlb\xA9\"";
    in_.shortcutMode = 1;
    in_.installedBytes = 1024;
    in_.displayTitle = u"Test Setup";
    in_.titleColor = 0xFFFFFF;
    in_.titleSize = 1.25;
    in_.topColor = 0x800000;
    in_.bottomColor = 0x100000;
    in_.monoColor = false;
    in_.taskbarText = u"Setup";
    in_.copyrightColor = 0x00C0C0;
    // 0x100000001 is 4294967297, expected back as a type 11 (REG_QWORD) value.
    in_.session = 0x100000001ull;
    // Kinds 1, 2 and 4 come back as REG_SZ, REG_EXPAND_SZ and REG_DWORD; a name with a backslash
    // lands in a subkey of the record.
    in_.additionalValues = {{"HelpLink", 1, u"https://example.test"},
                            {"Options\\Home", 2, u"%InstallDir%\\home"},
                            {"Options\\Level", 4, u"7"}};
    // Expected back as "240305": two-digit year, then month and day.
    in_.installDate = {2024, 3, 5};
  }

  // Removes the record and the user key after each test.
  void TearDown() override {
    deleteTree(HKEY_LOCAL_MACHINE, uninstallKeyPath(name_), 0, 0);
    deleteTree(HKEY_CURRENT_USER, userKey_, 0, 0);
  }

  // The expansion callback replaces only %InstallDir%, which is how Options\\Home gets its full
  // path.
  ProductRegistrationOutcome write() {
    return writeProductRegistration(in_, data_, [this](std::u16string& text) {
      text = replaceAll(text, u"%InstallDir%", in_.installLocation);
    });
  }

  // Read-only open; any result other than Failed counts as found.
  bool openRecord(RegKey& key) {
    return key.open(HKEY_LOCAL_MACHINE, uninstallKeyPath(name_), kRegOpenOnly, kRegAccessRead) !=
           RegOpenResult::Failed;
  }

  std::u16string name_;
  std::u16string folder_;
  std::u16string userKey_;
  ProductRegistrationInputs in_;
  UninstallData data_;
};

TEST_F(ProductRegistration, WritesEveryValueWithItsType) {
  ProductRegistrationOutcome outcome = write();
  EXPECT_TRUE(outcome.verified);
  EXPECT_EQ(outcome.failureText, u"");

  std::string uninstaller = utf16ToUtf8(folder_) + "\\uninst\\uninstall.exe";
  std::string iconPath = utf16ToUtf8(folder_) + "\\uninst\\product.ico";
  std::string sz = " type 1 ";
  // In record order; each line's text before its first space is the value name read back, so
  // expected and actual lines pair up by name.
  std::vector<std::string> expected = {
      "UninstallString" + sz + "\"" + uninstaller + "\" /u:\"" + utf16ToUtf8(name_) + "\"",
      "QuietUninstallString" + sz + "\"" + uninstaller + "\" /a /u:\"" + utf16ToUtf8(name_) + "\"",
      "DisplayName" + sz + "Registration Test Caf\xC3\xA9",
      "InstallSource" + sz + "C:\\Downloads\\Setup.exe",
      "Publisher" + sz + "Qorvex",
      "Bitness type 4 0",
      "DisplayVersion" + sz + "3.14.1",
      "NoDowngradeBelow" + sz + "2.0",
      "DisplayIcon" + sz + iconPath,
      "VersionMajor type 4 3",
      "VersionMinor type 4 14",
      "ProductRegistry missing",
      "ProductStartMenu" + sz + "Qorvex\\Test",
      "SharedPath missing",
      "ProductFonts missing",
      "ProductFlags" + sz + "4294967300",  // 1 << 32 | 4
      "ProductFlags2" + sz + "128",
      "UninstallBatch1 missing",
      "UninstallBatch2 missing",
      // The 8-bit marker byte 0xA9 comes back as the ANSI code page's character for it.
      "SharedFiles" + sz + utf16ToUtf8(ansiToUtf16("\"C:\\Shared\\q.tlb\xA9\"")),
      "UninstallSubdir" + sz + "uninst",
      "AddToPathSubfolder" + sz,
      "ShortcutMode type 4 1",
      "NotifyURL missing",
      "SupportOffer missing",
      "DesktopFolder" + sz,
      "EstimatedSize type 4 1",
      "DisplayTitle" + sz + "Test Setup",
      "TitleColor type 4 16777215",
      "TitleSize" + sz + "1.25",
      "TopColor type 4 8388608",
      "BottomColor type 4 1048576",
      "MonoColor type 4 0",
      "TitleShadow type 4 1",
      "TitlePosition type 4 0",
      "TitleFont" + sz,
      "TaskbarText" + sz + "Setup",
      "CopyrightText" + sz,
      "CopyrightFont" + sz,
      "CopyrightSize" + sz + "0",
      "CopyrightColor" + sz + "49344",
      "CopyrightPos type 4 0",
      "Session type 11 4294967297",
      "BitmapSize missing",
      "BitmapTPI missing",
      "StretchMode missing",
      "HelpLink" + sz + "https://example.test",
      "InstallLocation" + sz + utf16ToUtf8(folder_),
      "InstallDate" + sz + "240305",
  };
  RegKey key;
  ASSERT_TRUE(openRecord(key));
  std::vector<std::string> actual;
  for (const std::string& line : expected) {
    // The name is the text before the first space of the expected line.
    actual.push_back(storedValue(key, utf8ToUtf16(line.substr(0, line.find(' ')))));
  }
  EXPECT_EQ(actual, expected);

  // After openSub the same key object reads from the Options subkey.
  ASSERT_NE(key.openSub(u"Options", kRegOpenOnly, kRegAccessRead), RegOpenResult::Failed);
  // Type 2 is REG_EXPAND_SZ, with %InstallDir% already replaced by the callback.
  EXPECT_EQ(storedValue(key, u"Home"), "Home type 2 " + utf16ToUtf8(folder_) + "\\home");
  EXPECT_EQ(storedValue(key, u"Level"), "Level type 4 7");

  // The icon file is there and will be removed with the product.
  EXPECT_EQ(readWholeFile(folder_ + u"\\uninst\\product.ico"), (std::vector<unsigned char>{0, 0, 1, 0, 0, 0}));
  // The icon path is recorded among the uninstall items, so uninstalling removes it.
  EXPECT_EQ(data_.items.lines(), std::vector<std::string>{toMarkedText(folder_ + u"\\uninst\\product.ico")});
}

TEST_F(ProductRegistration, ARewriteDeletesWhatTheNewInstallationLeavesOut) {
  ASSERT_TRUE(write().verified);
  // Cleared or lowered fields, written again over the first record: the values they produced must
  // be deleted, not left over.
  in_.publisher.clear();
  in_.displayVersion = "4";
  in_.productIcon.clear();
  // 1023 bytes is under one unit, and EstimatedSize is then expected to disappear.
  in_.installedBytes = 1023;
  in_.shortcutMode = 0;
  in_.monoColor = true;
  in_.additionalValues = {{"HelpLink", 1, u""}};
  ProductRegistrationOutcome outcome = write();
  EXPECT_TRUE(outcome.verified);
  EXPECT_EQ(outcome.failureText, u"");

  RegKey key;
  ASSERT_TRUE(openRecord(key));
  for (const char16_t* gone : {u"Publisher", u"DisplayIcon", u"VersionMajor", u"VersionMinor", u"EstimatedSize",
                               u"ShortcutMode", u"BottomColor", u"HelpLink"}) {
    EXPECT_FALSE(key.valueExists(gone)) << utf16ToUtf8(gone);
  }
  EXPECT_EQ(storedValue(key, u"DisplayVersion"), "DisplayVersion type 1 4");
  EXPECT_EQ(storedValue(key, u"MonoColor"), "MonoColor type 4 1");
}

TEST_F(ProductRegistration, NothingIsWrittenWithoutUninstallInformation) {
  // Without the create-uninstaller option, write still reports success but leaves no key and no
  // uninstall items.
  in_.productFlags = 0;
  EXPECT_TRUE(write().verified);
  EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, uninstallKeyPath(name_), kRegExistsForReading));
  EXPECT_TRUE(data_.items.lines().empty());
}

TEST_F(ProductRegistration, TheInstallationFolderGoesToTheProjectsRegistryValue) {
  // Form "\\root\\key\\value": the last part is the value name and the rest is the key under HKCU.
  in_.installDirRegistryValue = u"\\HKCU\\" + userKey_ + u"\\Folder\\Path";
  EXPECT_TRUE(write().verified);
  RegKey key;
  ASSERT_NE(key.open(HKEY_CURRENT_USER, userKey_ + u"\\Folder", kRegOpenOnly, kRegAccessRead), RegOpenResult::Failed);
  EXPECT_EQ(storedValue(key, u"Path"), "Path type 1 " + utf16ToUtf8(folder_));

  // A path that names no value is left alone; one with an unknown root is a failed value.
  in_.installDirRegistryValue = u"NoBackslash";
  ProductRegistrationOutcome outcome = write();
  EXPECT_TRUE(outcome.verified);
  EXPECT_EQ(outcome.failureText, u"");
  // An unknown root gives failure text, yet verified stays true.
  in_.installDirRegistryValue = u"\\HKXX\\Software\\Path";
  outcome = write();
  EXPECT_TRUE(outcome.verified);
  EXPECT_EQ(outcome.failureText.rfind(u"Failed to save data in registry key \"\\HKXX\\Software\\Path\": ", 0), 0u)
      << utf16ToUtf8(outcome.failureText);
}

TEST_F(ProductRegistration, AKeyThatCannotBeCreatedIsReported) {
  std::u16string notice =
      u"Unable to save the uninstall information to the registry.  Uninstall will not work properly.\r\n\r\n";
  // Key names are limited to 255 characters; a blank name would be the uninstall key itself.
  for (const std::u16string& name : {std::u16string(300, u'x'), std::u16string(u"")}) {
    // A 300-character name is over the limit, and an empty one would target the uninstall key
    // itself; both must fail with the system error first and the notice last.
    in_.registrationName = name;
    ProductRegistrationOutcome outcome = write();
    EXPECT_FALSE(outcome.verified);
    EXPECT_EQ(outcome.failureText.rfind(u"System error: ", 0), 0u) << utf16ToUtf8(outcome.failureText);
    ASSERT_GE(outcome.failureText.size(), notice.size());
    EXPECT_EQ(outcome.failureText.substr(outcome.failureText.size() - notice.size()), notice);
  }
  RegKey uninstallKey;
  ASSERT_NE(uninstallKey.open(HKEY_LOCAL_MACHINE, std::u16string(kUninstallKeyPath), kRegOpenOnly, kRegAccessRead),
            RegOpenResult::Failed);
  // The failed empty-name write must not have put an uninstall command on the parent key.
  EXPECT_FALSE(uninstallKey.valueExists(u"UninstallString"));
  EXPECT_FALSE(isProductInstalled(u""));
}

TEST_F(ProductRegistration, AnUnknownValueKindEndsTheRunWithCode200) {
  in_.additionalValues.push_back({"Odd", 3, u"x"});
  // EXPECT_EXIT runs write in a child process; value kind 3 makes it exit with code 1 and print
  // "200".
  EXPECT_EXIT(write(), ::testing::ExitedWithCode(1), "200");
  EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, uninstallKeyPath(name_), kRegExistsForReading));
}

TEST_F(ProductRegistration, InstalledMeansAnUninstallCommandIsRegistered) {
  // Sentinels show that the outputs are cleared when the product is not found.
  std::u16string location = u"unchanged";
  std::string version = "unchanged";
  EXPECT_FALSE(isProductInstalled(name_, &location, &version));
  EXPECT_EQ(location, u"");
  EXPECT_EQ(version, "");

  RegKey key;
  ASSERT_NE(key.open(HKEY_LOCAL_MACHINE, uninstallKeyPath(name_), 0, kRegAccessReadWrite), RegOpenResult::Failed);
  key.writeWideText(u"DisplayName", u"Only a name");
  key.writeWideText(u"InstallLocation", u"C:\\Somewhere");
  // DisplayName alone does not count as installed, but InstallLocation is still reported.
  EXPECT_FALSE(isProductInstalled(name_, &location, &version));
  EXPECT_EQ(location, u"C:\\Somewhere");

  // A quiet uninstall command alone is enough to count as installed.
  key.writeWideText(u"QuietUninstallString", u"\"u.exe\" /a /u:\"x\"");
  EXPECT_TRUE(isProductInstalled(name_));
  key.deleteValue(u"QuietUninstallString");

  // After a full write, the location and version come from the record just written.
  ASSERT_TRUE(write().verified);
  EXPECT_TRUE(isProductInstalled(name_, &location, &version));
  EXPECT_EQ(location, folder_);
  EXPECT_EQ(version, "3.14.1");
}

}  // namespace
}  // namespace tessaron::testing
