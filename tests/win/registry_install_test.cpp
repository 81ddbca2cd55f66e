// Real installations of built installers that write registry entries, import a merge file
// and associate file types: each entry lands with its type and bytes in its view, a bad line
// is reported and the next one still runs, and the uninstallation puts a file type that
// belonged to another program back exactly as it was.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include "core/text.h"
#include "engine_process.h"
#include "format/option_bits.h"
#include "platform/registry_key_win.h"
#include "platform/registry_paths_win.h"
#include "platform/win_text_win.h"
#include "test_installers.h"
#include "uninstall_test_state.h"

namespace tessaron::testing {
namespace {

using namespace std::chrono_literals;

// Holds a value's registry type and its raw bytes. They are compared as a pair, so a test checks
// the type and the exact stored bytes together.
struct StoredValue {
  DWORD type = REG_NONE;
  std::vector<uint8_t> bytes;
  bool operator==(const StoredValue& o) const { return type == o.type && bytes == o.bytes; }
};

// Opens the key read-only in the given view, queries once with a null buffer to learn the size,
// then reads into a buffer of that size. Returns nullopt when the key cannot be opened or either
// query fails, so a missing value and a missing key look the same. After a successful open the
// handle is closed on every path.
std::optional<StoredValue> storedValue(HKEY root, const std::u16string& key, const std::u16string& name, REGSAM view = 0) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(root, wide(key), 0, KEY_READ | view, &handle) != ERROR_SUCCESS) return std::nullopt;
  StoredValue value;
  DWORD size = 0;
  LONG status = RegQueryValueExW(handle, wide(name), nullptr, &value.type, nullptr, &size);
  if (status == ERROR_SUCCESS) {
    value.bytes.resize(size);
    status = RegQueryValueExW(handle, wide(name), nullptr, &value.type, value.bytes.data(), &size);
  }
  RegCloseKey(handle);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return value;
}

// Encodes text as UTF-16 little-endian bytes, low byte first, followed by a two-byte terminating
// NUL, matching how REG_SZ and REG_EXPAND_SZ data is stored. For example, u"x" gives 78 00 00 00.
std::vector<uint8_t> wideBytes(const std::u16string& text) {
  std::vector<uint8_t> bytes;
  for (char16_t c : text + u'\0') {
    bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return bytes;
}

// Returns the path of a shell folder by CSIDL. The buffer starts zeroed, so if the call writes
// nothing the result is an empty string.
std::u16string shellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
  return fromWide(path);
}

class RegistryInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every name is derived from the gtest test name, so tests never share an install folder,
    // product or registry key. clear runs both here and in TearDown, so leftovers from an earlier
    // failed run cannot affect this one.
    test_ = asciiToUtf16(::testing::UnitTest::GetInstance()->current_test_info()->name());
    product_ = u"Registry " + test_;
    scratch_ = makeScratchFolder(u"registry-" + test_);
    installDir_ = shellFolder(CSIDL_PROGRAM_FILES) + u"\\Tessaron Registry " + test_;
    key_ = u"Software\\Tessaron Entries " + test_;
    clear();
  }
  void TearDown() override { clear(); }
  // Removes the install folder, then the test's key under Software in both roots and both views,
  // then the product's record. key_.substr(9) drops the 9 characters of "Software\" so the name is
  // relative to the opened Software key. Both delete calls ignore their results, so a key that is
  // already gone is no problem.
  void clear() {
    removeTree(installDir_);
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
      HKEY software = nullptr;
      for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        if (RegOpenKeyExW(root, L"Software", 0, KEY_ALL_ACCESS | view, &software) == ERROR_SUCCESS) {
          RegDeleteTreeW(software, wide(key_.substr(9)));
          RegDeleteKeyExW(software, wide(key_.substr(9)), view, 0);
          RegCloseKey(software);
        }
      }
    }
    forgetProduct(product_);
  }

  InstallProject project() {
    InstallProject p = testProject(product_, u"1.0", installDir_);
    // logAlways makes the installer write Install.log, which log() reads.
    p.extra.logAlways = true;
    return p;
  }

  // Writes setup.exe into the scratch folder with one file, app.exe, and runs it silently. Only a
  // timeout fails here; the test judges the outcome afterwards from the registry and the log.
  void install(const InstallProject& p) {
    std::u16string installer = scratch_ + u"\\setup.exe";
    ASSERT_TRUE(writeTestInstaller(installer, p, {testFile("app.exe", "x")}));
    EngineRun run = runEngine(installer, u"/silent");
    ASSERT_FALSE(run.timedOut);
  }

  EngineRun uninstall() {
    // Runs the uninstaller from the installed folder, naming the product in the /u: argument.
    return runEngine(installDir_ + u"\\uninstall\\uninstall.exe", u"/silent /u:\"" + product_ + u"\"", 60000);
  }

  std::string log() const { return fileText(installDir_ + u"\\uninstall\\Install.log"); }

  std::u16string test_;
  std::u16string product_;
  std::u16string scratch_;
  std::u16string installDir_;
  std::u16string key_;
};

TEST_F(RegistryInstall, EntriesOfEveryTypeAndOperationLandAndIllegalLinesAreReported) {
  {
    // Kept and Gone exist before installation, so operations 6 and 5 have existing data to act on.
    // The scope closes the key before the installer runs.
    RegKey existing;
    ASSERT_NE(existing.open(HKEY_CURRENT_USER, key_, 0, kRegAccessReadWrite), RegOpenResult::Failed);
    existing.writeWideText(u"Kept", u"old");
    existing.writeWideText(u"Gone", u"doomed");
  }
  const std::u16string k = u"HKCU\\" + key_;
  InstallProject p = project();
  // productRegistry is relative to Software, with the prefix cut off by substr(9). It is checked
  // below under both HKLM's 32-bit view and HKCU.
  p.productRegistry = key_.substr(9) + u"\\Product";
  // Each line holds either a key alone, which creates that key, or key, name, type, data and
  // operation. As the expected cases show, type 1 is REG_SZ with %InstallDir% expanded, 2 is
  // REG_EXPAND_SZ kept literal, 3 is hex-pair binary, 4 is DWORD and 11 is QWORD. Operation 3
  // writes, 5 deletes, and 6 writes only when the value is absent. "Three,fields" is too short and
  // must be logged; the spaces in "   After, 1, still runs" are trimmed; quoted fields may hold
  // commas and doubled quotes.
  p.extra.registryEntriesText =
      k + u"\\Sub\r\n" +
      k + u",Text,1,%InstallDir%\\x,3\r\n" +
      k + u",Expand,2,%InstallDir%\\x,3\r\n" +
      k + u",Bin,3,00 01 fe,3\r\n" +
      k + u",Dword,4,305419896,3\r\n" +
      k + u",Qword,11,4294967296,3\r\n" +
      k + u",Three,fields\r\n" +
      k + u",   After, 1, still runs,3\r\n" +
      k + u",Kept,1,new,6\r\n" +
      k + u",Fresh,1,new,6\r\n" +
      k + u",Gone,1,,5\r\n" +
      k + u",Odd,3,abc,3\r\n" +
      u"\"" + k + u"\",\"Quoted, name\",1,\"say \"\"hi\"\"\",3\r\n" +
      u"\\HKAU\\" + key_ + u",Everyone,4,7,3\r\n" +
      u"HKLM\\" + key_ + u"\r\n" +  // removed when empty, even listed before its value
      u"HKLM\\" + key_ + u",Machine,1,m,3\r\n";
  // A registry-editor file in the version 5 format. The merged value is checked later by waiting
  // for FromMerge to appear.
  p.registryMergeText = u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" + key_ +
                        u"\\Merged]\r\n\"FromMerge\"=\"yes\"\r\n";
  install(p);

  struct Case {
    std::u16string name;
    std::optional<StoredValue> value;
  };
  // Expected type and bytes for each name; nullopt means the value must be absent. Dword 305419896
  // is 0x12345678, stored little-endian as 78 56 34 12. Qword 4294967296 is 2^32, so only byte 4
  // is 1.
  const Case cases[] = {
      {u"Text", StoredValue{REG_SZ, wideBytes(installDir_ + u"\\x")}},
      {u"Expand", StoredValue{REG_EXPAND_SZ, wideBytes(u"%InstallDir%\\x")}},
      {u"Bin", StoredValue{REG_BINARY, {0x00, 0x01, 0xFE}}},
      {u"Dword", StoredValue{REG_DWORD, {0x78, 0x56, 0x34, 0x12}}},
      {u"Qword", StoredValue{REG_QWORD, {0, 0, 0, 0, 1, 0, 0, 0}}},
      {u"After", StoredValue{REG_SZ, wideBytes(u"still runs")}},
      {u"Kept", StoredValue{REG_SZ, wideBytes(u"old")}},  // operation 6 keeps existing data
      {u"Fresh", StoredValue{REG_SZ, wideBytes(u"new")}},
      {u"Gone", std::nullopt},
      {u"Odd", std::nullopt},  // not written cut short: reported
      {u"Quoted, name", StoredValue{REG_SZ, wideBytes(u"say \"hi\"")}},
      {u"Everyone", StoredValue{REG_DWORD, {7, 0, 0, 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(storedValue(HKEY_CURRENT_USER, key_, c.name), c.value) << utf16ToUtf8(c.name);
  // Sub was created by a key-only line. Either its default value or at least the key itself must
  // exist.
  EXPECT_TRUE(storedValue(HKEY_CURRENT_USER, key_ + u"\\Sub", u"") || keyExists(HKEY_CURRENT_USER, key_ + u"\\Sub"));
  // "\HKAU\" reaches every loaded user profile, the current user's among them.
  std::vector<std::u16string> profiles;
  listUserProfiles(profiles);
  for (const std::u16string& profile : profiles) {
    // Profiles whose hive cannot be opened for reading are skipped instead of counted as failures.
    if (!keyExists(HKEY_USERS, profile, kRegExistsForReading)) continue;
    EXPECT_TRUE(storedValue(HKEY_USERS, profile + u"\\" + key_, u"Everyone")) << utf16ToUtf8(profile);
  }
  // A 32-bit product writes the machine's keys in the 32-bit view, product key included.
  EXPECT_TRUE(storedValue(HKEY_LOCAL_MACHINE, key_, u"Machine", KEY_WOW64_32KEY));
  EXPECT_FALSE(storedValue(HKEY_LOCAL_MACHINE, key_, u"Machine", KEY_WOW64_64KEY));
  // The product key is written twice: under HKLM's 32-bit view and under HKCU.
  EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, key_ + u"\\Product", kRegExistsForReading | KEY_WOW64_32KEY));
  EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, key_ + u"\\Product", kRegExistsForReading));

  std::string text = log();
  EXPECT_NE(text.find(utf16ToUtf8(u"Illegal registry entry: " + k + u",Three,fields\r\n")), std::string::npos) << text;
  EXPECT_NE(text.find("Failed to create registry value \"Odd\": the binary data is not pairs of hexadecimal digits\r\n"),
            std::string::npos) << text;
  // The registry editor runs without being waited for; its temporary file goes at the restart.
  EXPECT_NE(text.find("Merging registry file...OK\r\n"), std::string::npos) << text;
  // The installer does not wait for the merge, so the test polls for up to 20 seconds until the
  // merged value appears.
  EXPECT_TRUE(waitUntil([&] { return storedValue(HKEY_CURRENT_USER, key_ + u"\\Merged", u"FromMerge").has_value(); }, 20s));
  // The pending list is read in pairs, first element then second. An entry whose first element
  // ends in .reg and whose second is empty is the merge file queued for removal at restart. Every
  // other pair is written back, so only that entry leaves the queue.
  std::vector<std::u16string> pending = pendingFileOperations();
  std::vector<std::u16string> others;
  bool mergeFilePending = false;
  // The condition i + 1 < size keeps each pair inside the bounds of the list and ignores an odd
  // last element.
  for (size_t i = 0; i + 1 < pending.size(); i += 2) {
    bool mergeFile = pending[i].size() > 4 && equalsIgnoreCase(pending[i].substr(pending[i].size() - 4), u".reg") &&
                     pending[i + 1].empty();
    mergeFilePending |= mergeFile;
    if (!mergeFile) others.insert(others.end(), {pending[i], pending[i + 1]});
  }
  EXPECT_TRUE(mergeFilePending);
  setPendingFileOperations(others);

  EngineRun run = uninstall();
  // An empty standard error means the uninstaller reported no failure.
  EXPECT_EQ(run.standardError, "");
  // What operations 3 and 5 wrote goes, empty keys go; operation 6 and the merge's own data stay.
  for (const char16_t* name : {u"Text", u"Expand", u"Bin", u"Dword", u"Qword", u"After", u"Quoted, name", u"Everyone"}) {
    EXPECT_FALSE(storedValue(HKEY_CURRENT_USER, key_, name)) << utf16ToUtf8(name);
  }
  // Kept still holds data the installer never wrote, because operation 6 skipped it, so the
  // uninstallation leaves it in place.
  EXPECT_EQ(storedValue(HKEY_CURRENT_USER, key_, u"Kept"), (StoredValue{REG_SZ, wideBytes(u"old")}));
  EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, key_ + u"\\Sub", kRegExistsForReading));
  EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, key_ + u"\\Product", kRegExistsForReading));
  // Once its value and the product key are gone, the machine key is empty and is removed too, even
  // though its key-only line came before the value line.
  EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, key_, kRegExistsForReading | KEY_WOW64_32KEY));
}

TEST_F(RegistryInstall, A64BitProductWritesTheNativeView) {
  InstallProject p = project();
  // bitness 1 makes the product write HKLM entries in the 64-bit view and not in the 32-bit one.
  p.bitness = 1;
  p.extra.registryEntriesText = u"HKLM\\" + key_ + u",Native,1,yes,3\r\n";
  install(p);
  EXPECT_TRUE(storedValue(HKEY_LOCAL_MACHINE, key_, u"Native", KEY_WOW64_64KEY));
  EXPECT_FALSE(storedValue(HKEY_LOCAL_MACHINE, key_, u"Native", KEY_WOW64_32KEY));
  EXPECT_EQ(uninstall().standardError, "");
  EXPECT_FALSE(storedValue(HKEY_LOCAL_MACHINE, key_, u"Native", KEY_WOW64_64KEY));
}

// ".txt" belongs to another program (set up here the way a text editor registers itself):
// the product takes it over or adds itself beside it, and the uninstallation puts back
// exactly what was there, the other program's verbs and "Open with" entry included.
TEST_F(RegistryInstall, AnotherProgramsFileTypeIsExactlyAsBeforeAfterUninstall) {
  // Reads a value under HKEY_CLASSES_ROOT and returns marker strings for a missing key or a
  // missing value. This lets the expectations tell "absent" apart from "empty".
  auto classText = [](const std::u16string& key, const std::u16string& name) {
    RegKey k;
    if (k.open(HKEY_CLASSES_ROOT, key, kRegOpenOnly, kRegAccessRead) == RegOpenResult::Failed) return std::u16string(u"<no key>");
    return k.valueExists(name) ? k.readWideText(name, u"") : std::u16string(u"<no value>");
  };
  // The test creates .txt and the other program's ProgId itself, and RemoveOther deletes them at
  // the end. So both must be absent when the test starts.
  if (classText(u".txt", u"") != u"<no key>" || classText(u"TessaronOther.txt", u"") != u"<no key>") {
    GTEST_SKIP() << "this prefix has a .txt type of its own; the test sets up its own other program";
  }
  struct Written {
    const char16_t* key;
    const char16_t* name;
    const char16_t* text;
  };
  // The other program's registration: .txt points to its ProgId and lists it under
  // OpenWithProgids. The ProgId has an icon, edit as its default verb, and commands for open and
  // edit.
  const Written other[] = {
      {u".txt", u"", u"TessaronOther.txt"},
      {u".txt", u"Content Type", u"text/plain"},
      {u".txt\\OpenWithProgids", u"TessaronOther.txt", u""},
      {u"TessaronOther.txt", u"", u"Other text"},
      {u"TessaronOther.txt\\DefaultIcon", u"", u"C:\\Other\\other.exe,1"},
      {u"TessaronOther.txt\\shell", u"", u"edit"},
      {u"TessaronOther.txt\\shell\\open", u"", u"&Open"},
      {u"TessaronOther.txt\\shell\\open\\command", u"", u"C:\\Other\\other.exe \"%1\""},
      {u"TessaronOther.txt\\shell\\edit\\command", u"", u"C:\\Other\\other.exe /edit \"%1\""},
  };
  for (const Written& w : other) {
    RegKey key;
    // Flags 0 open-or-create each key, so nested keys such as shell\open\command are made as
    // needed.
    ASSERT_NE(key.open(HKEY_CLASSES_ROOT, std::u16string(w.key), 0, kRegAccessReadWrite), RegOpenResult::Failed);
    key.writeWideText(w.name, w.text);
  }
  // The destructor runs on every exit from the test, including a failed ASSERT. It deletes .txt,
  // the other ProgId and the product's ProgId.
  struct RemoveOther {
    ~RemoveOther() {
      for (const wchar_t* key : {L".txt", L"TessaronOther.txt", L"Tessaron.Text"}) {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, key);
        RegDeleteKeyW(HKEY_CLASSES_ROOT, key);
      }
    }
  } removeOther;
  // Takes a snapshot of the three class trees as a set of text lines, so the before and after
  // states compare regardless of order.
  auto classes = [] {
    std::set<std::string> lines;
    for (const char16_t* key : {u".txt", u"TessaronOther.txt", u"Tessaron.Text"}) {
      std::set<std::string> tree = captureRegistryTree(HKEY_CLASSES_ROOT, key, utf16ToUtf8(key));
      lines.insert(tree.begin(), tree.end());
    }
    return lines;
  };
  // Names the value the product leaves beside data it replaced. Under .txt it holds the old
  // default; under a verb's command key it holds the old command.
  const std::u16string backup = product_ + u" Backup";
  const std::set<std::string> before = classes();

  struct Case {
    const char* situation;
    uint32_t mode;
    std::string progId;
    std::u16string extensionDefault;  // after installation
    std::u16string usedProgId;
  };
  // Mode 0 takes .txt over, mode 1 also makes the product's verb the default, and mode 2 only adds
  // the product to "Open with". A ProgId starting with '!' means the product uses the ProgId .txt
  // already has. usedProgId is the ProgId that receives the product's verbs.
  const Case cases[] = {
      {"take over", 0, "Tessaron.Text", u"Tessaron.Text", u"Tessaron.Text"},
      {"take over as the default verb", 1, "Tessaron.Text", u"Tessaron.Text", u"Tessaron.Text"},
      {"open with only", 2, "Tessaron.Text", u"TessaronOther.txt", u"Tessaron.Text"},
      {"the existing ProgId", 0, "!Tessaron.Text", u"TessaronOther.txt", u"TessaronOther.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    InstallProject p = project();
    FileAssociation association;
    association.mode = c.mode;
    association.extension = "txt";
    association.progId = c.progId;
    association.description = "Tessaron text";
    association.verbs = "open,tessedit";
    association.verbLabel = "Edit with Tessaron";
    association.command = "\"%InstallDir%\\app.exe\" \"%1\"";
    association.icon = "app.exe,0";
    p.fileAssociations = {association};
    install(p);

    EXPECT_EQ(classText(u".txt", u""), c.extensionDefault);
    const std::u16string command = u"\"" + installDir_ + u"\\app.exe\" \"%1\"";
    EXPECT_EQ(classText(c.usedProgId + u"\\shell\\tessedit\\command", u""), command);
    EXPECT_EQ(classText(c.usedProgId + u"\\DefaultIcon", u""), installDir_ + u"\\app.exe,0");
    // Only a takeover under the product's own ProgId saves the old default in the backup value,
    // lists the product under OpenWithProgids and writes the product's description.
    if (c.mode == 0 && c.progId[0] != '!') {
      EXPECT_EQ(classText(u".txt", backup), u"TessaronOther.txt");
      EXPECT_EQ(classText(u".txt\\OpenWithProgids", u"Tessaron.Text"), u"");
      EXPECT_EQ(classText(u"Tessaron.Text", u""), u"Tessaron text");
    }
    if (c.mode == 1) {
      EXPECT_EQ(classText(u"Tessaron.Text\\shell", u""), u"tessedit");  // each verb in turn; the last one stays
    }
    if (c.mode == 2) {
      EXPECT_EQ(classText(u".txt\\OpenWithProgids", u"Tessaron.Text"), u"");
    }
    if (c.progId[0] == '!') {
      // The other program's verb that the product named keeps its old command beside; its
      // other verb is untouched.
      EXPECT_EQ(classText(u"TessaronOther.txt\\shell\\open\\command", backup), u"C:\\Other\\other.exe \"%1\"");
      EXPECT_EQ(classText(u"TessaronOther.txt\\shell\\edit\\command", u""), u"C:\\Other\\other.exe /edit \"%1\"");
      EXPECT_EQ(classText(u"Tessaron.Text", u""), u"<no key>");
    }
    // Uninstall.DAT records the association as extension, ProgId, verb and icon joined by "~!~".
    // The recorded icon has %InstallDir% already resolved.
    std::string data = fileText(installDir_ + u"\\uninstall\\Uninstall.DAT");
    EXPECT_NE(data.find(".txt~!~" + utf16ToUtf8(c.usedProgId) + "~!~tessedit~!~" + utf16ToUtf8(installDir_) +
                        "\\app.exe,0\r\n"),
              std::string::npos)
        << data;

    EngineRun run = uninstall();
    EXPECT_EQ(run.standardError, "");
    // Every line from before must be present after, and no new line may appear, so the classes are
    // exactly as they were. Each difference is printed with "-" or "+".
    std::set<std::string> after = classes();
    for (const std::string& line : before) EXPECT_TRUE(after.count(line)) << "- " << line;
    for (const std::string& line : after) EXPECT_TRUE(before.count(line)) << "+ " << line;
    // Waits up to 20 seconds for the install folder to vanish, because the next case installs into
    // the same folder.
    EXPECT_TRUE(waitUntil([&] { return !pathExists(installDir_); }, 20s));
  }

  // A third program takes the type over after the installation: the uninstallation leaves
  // its choice alone and drops only the product's backup value.
  InstallProject p = project();
  FileAssociation association;
  // Here the extension is given with its leading dot, and the check below shows it still names
  // .txt.
  association.extension = ".txt";
  association.progId = "Tessaron.Text";
  association.verbs = "open";
  association.command = "\"%InstallDir%\\app.exe\" \"%1\"";
  p.fileAssociations = {association};
  install(p);
  ASSERT_EQ(classText(u".txt", u""), u"Tessaron.Text");
  {
    RegKey extension;
    // Overwrites the default of .txt after installation, as a third program would.
    extension.open(HKEY_CLASSES_ROOT, std::u16string(u".txt"), kRegOpenOnly, kRegAccessReadWrite);
    extension.writeWideText(u"", u"ThirdParty.txt");
  }
  EXPECT_EQ(uninstall().standardError, "");
  // The third program's choice stays, and the backup value is dropped instead of being restored
  // over it. The other program's command is still intact and the product's ProgId is gone.
  EXPECT_EQ(classText(u".txt", u""), u"ThirdParty.txt");
  EXPECT_EQ(classText(u".txt", backup), u"<no value>");
  EXPECT_EQ(classText(u"TessaronOther.txt\\shell\\open\\command", u""), u"C:\\Other\\other.exe \"%1\"");
  EXPECT_EQ(classText(u"Tessaron.Text", u""), u"<no key>");
}

}  // namespace
}  // namespace tessaron::testing
