// Components installed for real under Wine and taken out again: a COM server, a type
// library, a font, a control-panel applet, a package and a driver package are known to
// Windows after a silent installation, and a silent uninstallation leaves the machine as it
// was. A server that faults in its own registration is reported and the installation ends
// normally.
#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>
#include <msi.h>
#include <shlobj.h>

#include "core/text.h"
#include "engine_process.h"
#include "format/file_entry.h"
#include "format/option_bits.h"
#include "platform/registry_key_win.h"
#include "platform/win_text_win.h"
#include "run/startup_texts.h"
#include "test_installers.h"
#include "uninstall/uninstall_start_texts.h"
#include "uninstall_test_state.h"

namespace tessaron::testing {
namespace {

using namespace std::chrono_literals;

// Holds one value per shared file, named by the file's full path, whose number is its reference
// count; sharedCount reads it and clear deletes the values for the system-folder fixtures.
constexpr char16_t kSharedDllsKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
// Maps a font's display title to its file name; the first test reads kFontTitle here and expects
// kFontFile.
constexpr char16_t kFontsKey[] = u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
// The classes and libraries the fixtures register (tests/win/fixtures).
constexpr char16_t kServerClassKey[] = u"Software\\Classes\\CLSID\\{5E1A7C2D-3B4F-4E6A-9C1D-7A2B3C4D5E61}";
// The refusing and faulting servers' classes, used only by the test with the faulting server.
constexpr char16_t kRefusingClassKey[] = u"Software\\Classes\\CLSID\\{5E1A7C2D-3B4F-4E6A-9C1D-7A2B3C4D5E62}";
constexpr char16_t kFaultingClassKey[] = u"Software\\Classes\\CLSID\\{5E1A7C2D-3B4F-4E6A-9C1D-7A2B3C4D5E63}";
constexpr char16_t kTypeLibraryKey[] = u"Software\\Classes\\TypeLib\\{5E1A7C2D-3B4F-4E6A-9C1D-7A2B3C4D5E60}";
// The applet class in the narrow form the file entry field takes; kAppletClassKey and
// kAppletNamespaceKey spell the same class as registry paths.
constexpr char kAppletClass[] = "{5E1A7C2D-3B4F-4E6A-9C1D-7A2B3C4D5E64}";
constexpr char16_t kAppletClassKey[] = u"Software\\Classes\\CLSID\\{5E1A7C2D-3B4F-4E6A-9C1D-7A2B3C4D5E64}";
constexpr char16_t kAppletNamespaceKey[] =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ControlPanel\\NameSpace\\"
    u"{5E1A7C2D-3B4F-4E6A-9C1D-7A2B3C4D5E64}";
// Queried with MsiQueryProductStateW before installation, after it and after uninstallation to see
// whether the package's product is installed.
constexpr wchar_t kPackageCode[] = L"{7C1E2A40-5B3D-4F6E-8A9B-0C1D2E3F4A51}";
constexpr char16_t kFontTitle[] = u"Tessaron Test Sans (TrueType)";
constexpr char16_t kFontFile[] = u"TessaronTestSans.ttf";
// A minimal INF with no files to copy; it is the driver item's content, and the copy the system
// keeps in its INF folder is compared with it byte for byte.
constexpr char kDriverInf[] =
    "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=System\r\n"
    "ClassGuid={4D36E97D-E325-11CE-BFC1-08002BE10318}\r\nProvider=%Maker%\r\nDriverVer=05/01/2024,1.0.0.0\r\n\r\n"
    "[Strings]\r\nMaker=\"Tessaron Tests\"\r\n";

// The return of SHGetFolderPathW is not checked: on failure the zeroed buffer gives an empty
// string.
std::u16string shellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
  return fromWide(path);
}

std::u16string systemFolder() {
  wchar_t path[MAX_PATH];
  // GetSystemDirectoryW returns the length written, which bounds the conversion.
  return fromWide(path, GetSystemDirectoryW(path, MAX_PATH));
}

// Any failure to open, whether the key is absent or cannot be read, counts as absent. `view` is
// added to the access mask, so KEY_WOW64_64KEY reads the 64-bit view and 0 the process's default
// view.
bool keyPresent(const std::u16string& path, REGSAM view = 0) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide(path), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::u16string defaultValue(const std::u16string& path, REGSAM view = 0) {
  RegKey key;
  if (key.open(HKEY_LOCAL_MACHINE, path, kRegOpenOnly, kRegAccessRead | view) == RegOpenResult::Failed) return u"<none>";
  return key.readWideText(u"", u"<none>");
}

// std::nullopt means no value for this path, which the tests keep apart from a count of 0: after
// uninstallation the value must be gone, not just lowered.
std::optional<uint32_t> sharedCount(const std::u16string& path) {
  RegKey key;
  if (key.open(HKEY_LOCAL_MACHINE, std::u16string(kSharedDllsKey), kRegOpenOnly, kRegAccessRead) ==
          RegOpenResult::Failed ||
      !key.valueExists(path)) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(key.readInt(path, 0));
}

// A file item whose content is a fixture built beside the tests.
InstallerFile fixtureFile(const std::u16string& fixture, const std::string& name, DestinationKind kind) {
  std::u16string self = ownModulePath();
  // Fixtures lie in a "fixtures" folder beside the test program, found from the module path up to
  // its last backslash.
  std::vector<unsigned char> bytes = readWholeFile(self.substr(0, self.find_last_of(u'\\')) + u"\\fixtures\\" + fixture);
  InstallerFile file = testFile(name, std::string(bytes.begin(), bytes.end()));
  // The destination kind decides where the engine puts the file and how it registers it.
  file.entry.destinationKind = static_cast<uint32_t>(kind);
  return file;
}

// The logs are read as UTF-8 bytes, so the UTF-16 expectation is converted before searching.
bool contains(const std::string& text, const std::u16string& part) {
  return text.find(utf16ToUtf8(part)) != std::string::npos;
}

// Each test names its product, scratch folder and installation folder after the test's own name,
// so leftovers of one test cannot be taken for results of another.
class ComponentRegistration : public ::testing::Test {
 protected:
  void SetUp() override {
    std::u16string test = asciiToUtf16(::testing::UnitTest::GetInstance()->current_test_info()->name());
    product_ = u"Components " + test;
    scratch_ = makeScratchFolder(u"components-" + test);
    installDir_ = shellFolder(CSIDL_PROGRAM_FILES) + u"\\Tessaron Components " + test;
    // Clearing before the test as well as after removes what an interrupted earlier run left
    // behind.
    clear();
    RegKey sharedDlls;  // every Windows has it; a fresh prefix may not
    // Opened with 0 instead of kRegOpenOnly so the key can be made when missing; the key is not
    // removed by clear.
    sharedDlls.open(HKEY_LOCAL_MACHINE, std::u16string(kSharedDllsKey), 0, kRegAccessReadWrite);
  }
  void TearDown() override { clear(); }

  // Undoes everything any test here can install: the installation folder, the fixture files in the
  // system folder and their SharedDLLs counts, the font file, the class, type library and applet
  // keys, the driver's INF copy and the product's record.
  void clear() {
    removeTree(installDir_);
    for (const char16_t* file : {u"TessaronTestServer.dll", u"TessaronTestRefusing.dll", u"TessaronTestFaulting.dll",
                                 u"TessaronTest.tlb"}) {
      std::u16string path = systemFolder() + u"\\" + file;
      DeleteFileW(wide(path));
      RegKey counts;
      if (counts.open(HKEY_LOCAL_MACHINE, std::u16string(kSharedDllsKey), kRegOpenOnly, kRegAccessReadWrite) !=
          RegOpenResult::Failed) {
        // The count values are named by the full path, which is why the path is built before the
        // file is deleted and reused here.
        counts.deleteValue(path);
      }
    }
    DeleteFileW(wide(shellFolder(CSIDL_FONTS) + u"\\" + kFontFile));
    for (const char16_t* key : {kServerClassKey, kRefusingClassKey, kFaultingClassKey, kTypeLibraryKey}) {
      // Results of both calls are ignored, so keys that are already absent are fine.
      RegDeleteTreeW(HKEY_LOCAL_MACHINE, wide(key));
      RegDeleteKeyW(HKEY_LOCAL_MACHINE, wide(key));
    }
    for (const char16_t* key : {kAppletClassKey, kAppletNamespaceKey}) {
      // The applet keys are read through the 64-bit view, so the deepest Command key is deleted
      // explicitly in that view before the tree.
      RegDeleteKeyExW(HKEY_LOCAL_MACHINE, wide(std::u16string(key) + u"\\Shell\\Open\\Command"), KEY_WOW64_64KEY, 0);
      RegDeleteTreeW(HKEY_LOCAL_MACHINE, wide(key));
    }
    // Set only by the first test once it has read the INF name from Uninstall.DAT; otherwise empty
    // and nothing is deleted.
    if (!oemInf_.empty()) DeleteFileW(wide(oemInf_));
    forgetProduct(product_);
    // The scratch folder must exist before install writes setup.exe into it.
    CreateDirectoryW(wide(scratch_), nullptr);
  }

  EngineRun install(const InstallProject& p, const std::vector<InstallerFile>& items) {
    std::u16string installer = scratch_ + u"\\setup.exe";
    // The installer is always written as scratch_\setup.exe, so install, the planted regsvr32 test
    // and the scratch-folder environment all point at the same folder.
    EXPECT_TRUE(writeTestInstaller(installer, p, items));
    return runEngine(installer, u"/silent", 120000);
  }
  // The product name is quoted after /u: because it contains spaces.
  EngineRun uninstall() { return runEngine(uninstaller(), u"/silent /u:\"" + product_ + u"\"", 120000); }

  std::u16string uninstaller() const { return installDir_ + u"\\uninstall\\uninstall.exe"; }
  std::string installLog() const { return fileText(installDir_ + u"\\uninstall\\Install.log"); }
  std::string uninstallData() const { return fileText(installDir_ + u"\\uninstall\\Uninstall.DAT"); }
  // The product counts as registered while its uninstall key exists; several tests use this to
  // tell a finished installation from one that ended early.
  bool registered() const { return keyPresent(uninstallKeyPath(product_)); }

  std::u16string product_;
  std::u16string scratch_;
  std::u16string installDir_;
  std::u16string oemInf_;
};

TEST_F(ComponentRegistration, EveryKindIsKnownToWindowsAfterInstallAndGoneAfterUninstall) {
  // The package must not be installed beforehand, or the INSTALLSTATE_DEFAULT checks could not
  // show that the installation put it there and the uninstallation took it away.
  ASSERT_NE(MsiQueryProductStateW(kPackageCode), INSTALLSTATE_DEFAULT) << "the package is installed already";
  // Compared with a second capture at the end, so anything the round trip leaves behind fails the
  // test.
  MachineState before = captureMachineState();

  InstallProject p = testProject(product_, u"1.0", installDir_);
  // Install.log is expected even for a successful run, since the test reads the registration lines
  // from it.
  p.extra.logAlways = true;
  std::vector<InstallerFile> items = {testFile("app.txt", "app")};
  items.push_back(fixtureFile(u"tessaron-test-server.dll", "TessaronTestServer.dll", DestinationKind::SystemComServer));
  items.push_back(fixtureFile(u"tessaron-test.tlb", "TessaronTest.tlb", DestinationKind::SystemTypeLibrary));
  InstallerFile font = fixtureFile(u"tessaron-test.ttf", utf16ToUtf8(kFontFile), DestinationKind::FontsFolder);
  font.entry.label = utf16ToUtf8(kFontTitle);
  items.push_back(font);
  InstallerFile applet = fixtureFile(u"tessaron-test-applet.cpl", "tessaron-test.cpl", DestinationKind::ControlPanelApplet);
  applet.entry.label = "Tessaron Test Applet";
  // The applet's class travels in this field; the test with an applet that lacks it expects code
  // 79.
  applet.entry.shortcutWorkingDir = kAppletClass;
  // Appended after the quoted applet path in the Shell\Open\Command value checked below.
  applet.entry.shortcutArguments = "-page 2";
  items.push_back(applet);
  InstallerFile package = fixtureFile(u"tessaron-test.msi", "tessaron-test.msi", DestinationKind::MsiPackage);
  package.entry.msiUiLevel = 5;  // full user interface, which a silent run must not show
  package.entry.flags |= kFileMsiRecordForUninstall;
  items.push_back(package);
  InstallerFile driver = testFile("tessaron-test.inf", kDriverInf);
  driver.entry.destinationKind = static_cast<uint32_t>(DestinationKind::DriverPackage);
  items.push_back(driver);

  EngineRun installed = install(p, items);
  ASSERT_FALSE(installed.timedOut);
  // A successful installation ends with exit code 1 here, as the valid installers in the
  // data-block tests do.
  EXPECT_EQ(installed.exitCode, 1u);
  EXPECT_EQ(installed.standardError, "");
  ASSERT_TRUE(registered());

  const std::u16string server = systemFolder() + u"\\TessaronTestServer.dll";
  const std::u16string library = systemFolder() + u"\\TessaronTest.tlb";
  const std::u16string cpl = installDir_ + u"\\tessaron-test.cpl";
  const std::u16string msiPath = installDir_ + u"\\tessaron-test.msi";
  const std::u16string infPath = installDir_ + u"\\tessaron-test.inf";
  // What Windows knows now: each from its own registration.
  EXPECT_EQ(defaultValue(std::u16string(kServerClassKey) + u"\\InprocServer32"), server);
  EXPECT_TRUE(keyPresent(std::u16string(kTypeLibraryKey) + u"\\1.0"));
  // clear deleted the count values beforehand, so one installation gives exactly 1.
  EXPECT_EQ(sharedCount(server), 1u);
  EXPECT_EQ(sharedCount(library), 1u);
  {
    RegKey fonts;
    fonts.open(HKEY_LOCAL_MACHINE, std::u16string(kFontsKey), kRegOpenOnly, kRegAccessRead);
    // The value named by the font's title must hold the bare file name, not a full path.
    EXPECT_EQ(fonts.readWideText(kFontTitle, u"<none>"), kFontFile);
  }
  EXPECT_TRUE(pathExists(shellFolder(CSIDL_FONTS) + u"\\" + kFontFile));
  // The applet's class and namespace keys are checked in the 64-bit view, as are their removals
  // after uninstallation.
  EXPECT_EQ(defaultValue(kAppletClassKey, KEY_WOW64_64KEY), u"Tessaron Test Applet");
  EXPECT_EQ(defaultValue(std::u16string(kAppletClassKey) + u"\\DefaultIcon", KEY_WOW64_64KEY), cpl);
  EXPECT_EQ(defaultValue(std::u16string(kAppletClassKey) + u"\\Shell\\Open\\Command", KEY_WOW64_64KEY),
            u"\"" + cpl + u"\" -page 2");
  EXPECT_EQ(defaultValue(kAppletNamespaceKey, KEY_WOW64_64KEY), u"Tessaron Test Applet");
  EXPECT_EQ(MsiQueryProductStateW(kPackageCode), INSTALLSTATE_DEFAULT);

  std::string log = installLog();
  for (const std::u16string& line : std::vector<std::u16string>{
           u"Registering COM File \"" + server + u"\"...OK\r\n", u"Registering Type Library \"" + library + u"\"...OK\r\n",
        u"Registering control panel applet \"Tessaron Test Applet\"...OK\r\n",
        u"Installing MSI package \"" + msiPath + u"\"...OK\r\n",
        u"Installing driver \"" + infPath + u"\"...OK\r\nFinal driver location: "}) {
    EXPECT_TRUE(contains(log, line)) << utf16ToUtf8(line) << "\n" << log;
  }
  // The driver's INF lies in the system's INF folder under the name the system gave it, and
  // the uninstaller knows that name; the package is listed with the level the run used.
  std::string data = uninstallData();
  size_t inf = data.find("[INF]\r\n");
  ASSERT_NE(inf, std::string::npos) << data;
  // The name is the text between "[INF]\r\n", 7 characters, and the next "\r\n"; for example
  // "[INF]\r\nC:\windows\inf\x.inf\r\n" gives C:\windows\inf\x.inf. It is kept in oemInf_ so clear
  // deletes that copy.
  oemInf_ = utf8ToUtf16(data.substr(inf + 7, data.find("\r\n", inf + 7) - inf - 7));
  wchar_t windows[MAX_PATH];
  std::u16string infFolder = fromWide(windows, GetWindowsDirectoryW(windows, MAX_PATH)) + u"\\inf\\";
  // Case is ignored because the system and the uninstaller may spell the Windows folder
  // differently.
  EXPECT_TRUE(equalsIgnoreCase(oemInf_.substr(0, infFolder.size()), infFolder)) << data;
  EXPECT_EQ(fileText(oemInf_), kDriverInf);
  // The stored level is 2, not the item's 5, so the level of the silent run is what the
  // uninstaller will use.
  EXPECT_NE(data.find("[MSI]\r\n\"" + utf16ToUtf8(msiPath) + "\",2\r\n"), std::string::npos) << data;

  EngineRun removed = uninstall();
  ASSERT_FALSE(removed.timedOut);
  // The uninstaller ends with 0, unlike the installer's 1.
  EXPECT_EQ(removed.exitCode, 0u);
  EXPECT_EQ(removed.standardError, "");
  EXPECT_FALSE(registered());
  EXPECT_FALSE(keyPresent(kServerClassKey));
  EXPECT_FALSE(keyPresent(kTypeLibraryKey));
  EXPECT_FALSE(keyPresent(kAppletClassKey, KEY_WOW64_64KEY));
  EXPECT_FALSE(keyPresent(kAppletNamespaceKey, KEY_WOW64_64KEY));
  // The count value must be deleted, not left at 0.
  EXPECT_EQ(sharedCount(server), std::nullopt);
  EXPECT_FALSE(pathExists(server));
  EXPECT_FALSE(pathExists(library));
  EXPECT_FALSE(pathExists(shellFolder(CSIDL_FONTS) + u"\\" + kFontFile));
  EXPECT_NE(MsiQueryProductStateW(kPackageCode), INSTALLSTATE_DEFAULT);
  // Polls for up to 20 seconds instead of checking once.
  EXPECT_TRUE(waitUntil([&] { return !pathExists(installDir_); }, 20s)) << "the folder stayed";

  MachineState after = captureMachineState();
  // Every difference not accepted by isOutsideActivity becomes its own failure.
  for (const std::string& line : stateDifferences(before, after, isOutsideActivity)) ADD_FAILURE() << line;
}

TEST_F(ComponentRegistration, AFaultingServerIsReportedAndTheInstallationFinishes) {
  InstallProject p = testProject(product_, u"1.0", installDir_);
  p.extra.logAlways = true;
  // Order matters: the normal server comes after the faulting one, so its OK line shows the pass
  // continued past the crash.
  std::vector<InstallerFile> items = {
      // Its regsvr32 run fails, but it exports its registration: that counts.
      fixtureFile(u"tessaron-test-refusing-server.dll", "TessaronTestRefusing.dll", DestinationKind::SystemComServer),
      fixtureFile(u"tessaron-test-faulting-server.dll", "TessaronTestFaulting.dll", DestinationKind::SystemComServer),
      fixtureFile(u"tessaron-test-server.dll", "TessaronTestServer.dll", DestinationKind::SystemComServer),
  };
  EngineRun installed = install(p, items);
  ASSERT_FALSE(installed.timedOut);
  // Even with a crash among the registrations, the run ends with the same exit code 1 as a clean
  // one.
  EXPECT_EQ(installed.exitCode, 1u);
  EXPECT_TRUE(registered()) << "the installation did not finish";

  std::string log = installLog();
  const std::u16string system = systemFolder();
  EXPECT_TRUE(contains(log, u"Registering COM File \"" + system + u"\\TessaronTestRefusing.dll\"...OK\r\n")) << log;
  EXPECT_TRUE(contains(log, u"Registering COM File \"" + system + u"\\TessaronTestFaulting.dll\"...CRASHED!\r\n")) << log;
  // The pass went on after the crash.
  EXPECT_TRUE(contains(log, u"Registering COM File \"" + system + u"\\TessaronTestServer.dll\"...OK\r\n")) << log;
  // The crash line is searched for only after the summary heading, so the progress line above
  // cannot satisfy it.
  size_t summary = log.find("*** FAILURE SUMMARY ***\r\n");
  ASSERT_NE(summary, std::string::npos) << log;
  EXPECT_NE(log.find("Crashed while registering COM file TessaronTestFaulting.dll\r\n", summary), std::string::npos)
      << log;
  EXPECT_TRUE(keyPresent(kRefusingClassKey));
  EXPECT_TRUE(keyPresent(kServerClassKey));

  EngineRun removed = uninstall();
  ASSERT_FALSE(removed.timedOut);
  EXPECT_FALSE(registered());
  EXPECT_FALSE(keyPresent(kRefusingClassKey));
  EXPECT_FALSE(keyPresent(kServerClassKey));
  // The faulting server's file is removed even though its registration crashed.
  EXPECT_FALSE(pathExists(system + u"\\TessaronTestFaulting.dll"));
}

// An applet item must carry the class it registers under; one without it is a damaged
// installer: the run ends with the numbered code before the applet is made known to Windows
// and before the product is registered.
TEST_F(ComponentRegistration, AnAppletWithoutItsClassEndsTheRunAsACorruptInstaller) {
  InstallProject p = testProject(product_, u"1.0", installDir_);
  InstallerFile applet = fixtureFile(u"tessaron-test-applet.cpl", "tessaron-test.cpl", DestinationKind::ControlPanelApplet);
  applet.entry.label = "Tessaron Test Applet";
  // Clears the class the applet would register under.
  applet.entry.shortcutWorkingDir.clear();
  EngineRun run = install(p, {testFile("app.txt", "app"), applet});
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 1u);
  // A silent run reports the damaged installer on standard error with code 79 and shows no box.
  EXPECT_EQ(run.standardError, utf16ToUtf8(corruptInstallerText(u"", 79)) + "\r\n");
  EXPECT_TRUE(run.boxTexts.empty());
  EXPECT_FALSE(registered());
  // No uninstaller was written, so the run ended before the product's files and registration were
  // finished.
  EXPECT_FALSE(pathExists(uninstaller()));
  EXPECT_FALSE(keyPresent(kAppletClassKey, KEY_WOW64_64KEY));
  EXPECT_FALSE(keyPresent(kAppletNamespaceKey, KEY_WOW64_64KEY));
}

// Sets an environment variable of this process (and so of the programs it starts) for one
// scope.
class ScopedVariable {
 public:
  // Only a value shorter than MAX_PATH is saved; a longer one, for which GetEnvironmentVariableW
  // returns the needed size, or an empty one, is treated as absent, so the destructor deletes the
  // variable instead of restoring it.
  ScopedVariable(const wchar_t* name, const std::u16string& value) : name_(name) {
    wchar_t old[MAX_PATH];
    DWORD length = GetEnvironmentVariableW(name, old, MAX_PATH);
    had_ = length > 0 && length < MAX_PATH;
    if (had_) old_ = fromWide(old, length);
    SetEnvironmentVariableW(name, wide(value));
  }
  // Passing nullptr deletes the variable.
  ~ScopedVariable() { SetEnvironmentVariableW(name_, had_ ? wide(old_) : nullptr); }

 private:
  // The pointer is kept, not the text: the caller's name must outlive the object, as the string
  // literals used here do.
  const wchar_t* name_;
  bool had_ = false;
  std::u16string old_;
};

// A program named regsvr32.exe in the installer's own folder, which is also the current and
// the temporary folder of the run, comes before the system's in a search by bare name. The
// installation and the uninstallation run the system's: the planted one leaves no mark, and
// the server is registered and unregistered for real (the planted one would report success
// without registering anything).
TEST_F(ComponentRegistration, ServersAreRegisteredByTheSystemRegsvr32NotOnePlantedBesideTheInstaller) {
  std::u16string self = ownModulePath();
  std::u16string fixtures = self.substr(0, self.find_last_of(u'\\')) + u"\\fixtures\\";
  const std::u16string planted = scratch_ + u"\\regsvr32.exe";
  const std::u16string mark = planted + u".ran";
  // The marker program stands in as regsvr32.exe; it leaves planted + ".ran" when it runs.
  ASSERT_TRUE(CopyFileW(wide(fixtures + u"tessaron-test-marker.exe"), wide(planted), FALSE));
  {
    // The planted program works: run by its name from its folder, it leaves its mark.
    EngineRun probe = runEngine(planted, u"", 20000);
    ASSERT_FALSE(probe.timedOut);
    ASSERT_TRUE(pathExists(mark)) << "the planted program left no mark";
    DeleteFileW(wide(mark));
  }

  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  // The scratch folder is made the current folder here and the temporary folder below, so every
  // bare-name search path of the run leads to the planted program first.
  SetCurrentDirectoryW(wide(scratch_));
  ScopedVariable temp(L"TEMP", scratch_);
  ScopedVariable tmp(L"TMP", scratch_);
  InstallProject p = testProject(product_, u"1.0", installDir_);
  p.extra.logAlways = true;
  const std::u16string server = systemFolder() + u"\\TessaronTestServer.dll";
  EngineRun installed =
      install(p, {fixtureFile(u"tessaron-test-server.dll", "TessaronTestServer.dll", DestinationKind::SystemComServer)});
  // Everything needed is captured before uninstallation, because the uninstallation removes the
  // key, the log and its folder.
  const bool serverKnown = keyPresent(kServerClassKey);
  const bool installMarked = pathExists(mark);
  const std::string log = installLog();
  DeleteFileW(wide(mark));  // the uninstallation's check stands on its own
  // When installation timed out there is nothing to uninstall, and an empty EngineRun stands in as
  // the result.
  EngineRun removed = installed.timedOut ? EngineRun{} : uninstall();
  // The current folder is restored before any ASSERT, since a failing ASSERT returns at once and
  // would leave it changed; the variables restore themselves at scope end.
  SetCurrentDirectoryW(previous);

  ASSERT_FALSE(installed.timedOut);
  EXPECT_TRUE(contains(log, u"Registering COM File \"" + server + u"\"...OK\r\n")) << log;
  EXPECT_TRUE(serverKnown) << "the server was not registered";
  // A mark would mean the installation's bare-name search reached the planted program.
  EXPECT_FALSE(installMarked) << "the installation ran the planted regsvr32.exe";
  ASSERT_FALSE(removed.timedOut);
  EXPECT_EQ(removed.exitCode, 0u);
  EXPECT_FALSE(registered());
  EXPECT_FALSE(keyPresent(kServerClassKey));
  EXPECT_FALSE(pathExists(mark)) << "the uninstallation ran the planted regsvr32.exe";
}

// The world group's entry in a folder's access list: its access mask and inheritance flags,
// or nothing when the list has none.
std::optional<std::pair<ACCESS_MASK, BYTE>> worldEntry(const std::u16string& folder) {
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // GetNamedSecurityInfoW allocates `descriptor` and `list` points into it, so a single LocalFree
  // releases both.
  if (GetNamedSecurityInfoW(wide(folder), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list, nullptr,
                            &descriptor) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  SID_IDENTIFIER_AUTHORITY worldAuthority = SECURITY_WORLD_SID_AUTHORITY;
  PSID world = nullptr;
  // The world SID is the well-known S-1-1-0 for the Everyone group.
  AllocateAndInitializeSid(&worldAuthority, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &world);
  std::optional<std::pair<ACCESS_MASK, BYTE>> found;
  // A null list, where the folder has no access list, leaves the loop at once and gives
  // std::nullopt.
  for (DWORD i = 0; list && i < list->AceCount; ++i) {
    ACCESS_ALLOWED_ACE* entry = nullptr;
    // Only access-allowed entries count; denied and other entry types are skipped.
    if (!GetAce(list, i, reinterpret_cast<void**>(&entry)) || entry->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    // Each matching entry overwrites the last, so when there are several, the last one is
    // returned.
    if (EqualSid(&entry->SidStart, world)) found = std::pair{entry->Mask, entry->Header.AceFlags};
  }
  FreeSid(world);
  LocalFree(descriptor);
  return found;
}

TEST_F(ComponentRegistration, FolderRightsGiveEveryoneFullAccessBelowTheInstallationAndSharedFolders) {
  InstallProject p = testProject(product_, u"1.0", installDir_);
  p.extra.logAlways = true;
  // The two rights flags belong to the second option word, so they are shifted into the upper 32
  // bits of productFlags.
  p.productFlags |= uint64_t(kSecondGrantFolderRights | kSecondSharedFolderRights) << 32;
  const std::u16string shared = shellFolder(CSIDL_PROGRAM_FILES_COMMON) + u"\\Tessaron Shared Rights";
  // Taken relative to the common program files folder, which gives the `shared` path above.
  p.sharedPath = u"Tessaron Shared Rights";
  InstallerFile common = testFile("common.txt", "shared");  // an empty shared folder is removed at the end
  common.entry.destinationKind = static_cast<uint32_t>(DestinationKind::SharedFolder);
  EngineRun installed = install(p, {testFile("app.txt", "app"), common});
  ASSERT_FALSE(installed.timedOut);
  ASSERT_TRUE(registered());
  for (const std::u16string& folder : {installDir_, shared}) {
    EXPECT_TRUE(contains(installLog(), u"Granting rights to directory \"" + folder + u"\"...OK\r\n")) << installLog();
    std::optional<std::pair<ACCESS_MASK, BYTE>> entry = worldEntry(folder);
    ASSERT_TRUE(entry) << "no entry for the world group on " << utf16ToUtf8(folder);
    // The system may store the generic right as the file rights it maps to (Wine keeps
    // 0x1301FF: everything on the files, without the rights to change owner and access list).
    constexpr ACCESS_MASK kFullUse = FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE;
    EXPECT_TRUE(entry->first == GENERIC_ALL || (entry->first & kFullUse) == kFullUse) << std::hex << entry->first;
    // Both inherit flags are required, so files and subfolders made later inherit the entry.
    EXPECT_EQ(entry->second & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE), OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
  }
  EngineRun removed = uninstall();
  EXPECT_FALSE(registered());
  // The shared folder must go after uninstallation, which the common file in it checks; polls for
  // up to 20 seconds.
  EXPECT_TRUE(waitUntil([&] { return !pathExists(shared); }, 20s)) << "the shared folder stayed";
}

}  // namespace
}  // namespace tessaron::testing
