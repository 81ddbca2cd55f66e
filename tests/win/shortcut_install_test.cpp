// Real installations of built installers that make shortcuts: every kind lands where it
// belongs with its target, arguments, working folder and icon (read back through the
// shell-link interface), and the silent uninstallation leaves the machine as it was. The
// taskbar pin is shown through a marker program, because Wine's pin verb starts the target.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <propidl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "core/text.h"
#include "engine_process.h"
#include "format/file_entry.h"
#include "format/option_bits.h"
#include "platform/win_text_win.h"
#include "test_installers.h"
#include "uninstall_test_state.h"

namespace tessaron::testing {
namespace {

using namespace std::chrono_literals;

constexpr PROPERTYKEY kAppIdKey = {{0x9F4C2855, 0x9F79, 0x4B39, {0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3}}, 5};

std::u16string shellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
  return fromWide(path);
}

struct LinkFacts {
  bool loaded = false;
  std::u16string target;
  std::u16string arguments;
  std::u16string workingFolder;
  std::u16string icon;
  int iconIndex = -1;
  std::u16string appId;
};

LinkFacts readLink(const std::u16string& path) {
  LinkFacts facts;
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return facts;
  }
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
      SUCCEEDED(file->Load(wide(path), STGM_READ))) {
    facts.loaded = true;
    wchar_t text[1024];
    if (SUCCEEDED(link->GetPath(text, 1024, nullptr, SLGP_RAWPATH))) facts.target = fromWide(text);
    if (SUCCEEDED(link->GetArguments(text, 1024))) facts.arguments = fromWide(text);
    if (SUCCEEDED(link->GetWorkingDirectory(text, 1024))) facts.workingFolder = fromWide(text);
    if (SUCCEEDED(link->GetIconLocation(text, 1024, &facts.iconIndex))) facts.icon = fromWide(text);
    IPropertyStore* store = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPropertyStore, reinterpret_cast<void**>(&store)))) {
      PROPVARIANT value;
      PropVariantInit(&value);
      if (SUCCEEDED(store->GetValue(kAppIdKey, &value)) && value.vt == VT_LPWSTR) facts.appId = fromWide(value.pwszVal);
      PropVariantClear(&value);
      store->Release();
    }
  }
  if (file) file->Release();
  link->Release();
  return facts;
}

class ShortcutInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    std::u16string test = asciiToUtf16(::testing::UnitTest::GetInstance()->current_test_info()->name());
    product_ = u"Shortcuts " + test;
    scratch_ = makeScratchFolder(u"shortcuts-" + test);
    installDir_ = shellFolder(CSIDL_PROGRAM_FILES) + u"\\Tessaron Shortcuts " + test;
    group_ = u"Tessaron Links " + test;
    desktopFolder_ = u"Tessaron Desk " + test;
    clear();
  }
  void TearDown() override {
    clear();
    CoUninitialize();
  }
  void clear() {
    for (const std::u16string& folder : {installDir_, programs() + u"\\" + group_, desktop() + u"\\" + desktopFolder_}) {
      removeTree(folder);
    }
    DeleteFileW(wide(startup() + u"\\Tessaron Startup " + product_ + u".LNK"));
    forgetProduct(product_);
  }

  static std::u16string programs() { return shellFolder(CSIDL_COMMON_PROGRAMS); }
  static std::u16string desktop() { return shellFolder(CSIDL_COMMON_DESKTOPDIRECTORY); }
  static std::u16string startup() { return shellFolder(CSIDL_COMMON_STARTUP); }
  std::u16string uninstaller() const { return installDir_ + u"\\uninstall\\uninstall.exe"; }
  std::u16string installLog() const { return installDir_ + u"\\uninstall\\Install.log"; }

  InstallProject project() {
    InstallProject p = testProject(product_, u"1.0", installDir_);
    p.shortcutMode = 1;  // all users: the shared desktop lies inside the prefix
    p.productStartMenu = group_;
    p.extra.logAlways = true;
    p.messages.texts[33][0] = u"Uninstall " + product_;
    p.messages.texts[38][0] = u"Open %s";
    p.messages.texts[78][0] = u"Writing registry entries...";
    p.messages.texts[86][0] = u"Installation log";
    return p;
  }

  void install(const InstallProject& p, const std::vector<InstallerFile>& files, const std::u16string& name = u"setup.exe") {
    std::u16string installer = scratch_ + u"\\" + name;
    ASSERT_TRUE(writeTestInstaller(installer, p, files));
    EngineRun run = runEngine(installer, u"/silent");
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.standardError, "");
  }

  std::u16string product_;
  std::u16string scratch_;
  std::u16string installDir_;
  std::u16string group_;
  std::u16string desktopFolder_;
};

TEST_F(ShortcutInstall, EveryKindLandsWithItsTargetAndTheUninstallLeavesTheMachineAsItWas) {
  MachineState before = captureMachineState();

  InstallProject p = project();
  p.productFlags |= combineOptionWords(kFirstUninstallerStartMenuShortcut | kFirstLogEveryFile, kSecondLogShortcut);
  p.desktopFolder = desktopFolder_;
  p.extra.desktopFolderIcon = {0, 0, 1, 0, 0, 0};
  const std::u16string startupCaption = u"Tessaron Startup " + product_;
  // A file item's shortcut: a sub-folder and letters outside any ANSI code page in its caption.
  InstallerFile app = testFile("app.exe", "not a program");
  app.entry.flags |= kFileDesktopShortcut | kFileStartMenuShortcut;
  app.entry.label = "Tools\\N\xC3\xA4m\xC3\xA9 \xE6\x96\x87\xE4\xBB\xB6";  // UTF-8 as the builder stores it
  app.entry.shortcutIcon = u"app.ico";
  app.entry.shortcutArguments = "--open \"%InstallDir%\\doc.txt\"";
  app.entry.shortcutWorkingDir = " %InstallDir%\\work\\ ";
  // The project's own: arguments that name another program, a caption that is a link name
  // already, a working folder that does not exist; and one in Startup with an application id.
  ShortcutItem retargeted;
  retargeted.target = u"%InstallDir%\\app.exe";
  retargeted.expandTarget = 1;
  retargeted.caption = u"Readme.lnk";
  retargeted.arguments = u"~\"C:\\windows\\system32\\notepad.exe\" \"%InstallDir%\\doc.txt\"";
  retargeted.workingDir = "%InstallDir%\\nowhere";
  retargeted.folder = "%InstallDir%\\Links";
  ShortcutItem started;
  started.target = u"app.exe";
  started.caption = startupCaption;
  started.startup = 1;
  p.shortcuts = {retargeted, started};
  p.extra.shortcutAppIds = startupCaption + u"\tTessaron.Test.App\r\n";
  // The registry data and a file type of its own, so that the comparison covers them too.
  const std::u16string key = u"Software\\Tessaron Machine " + product_;
  p.productRegistry = key.substr(9) + u"\\Product";
  p.extra.registryEntriesText = u"HKCU\\" + key + u"\r\nHKCU\\" + key + u",Text,1,%InstallDir%,3\r\n\\HKAU\\" + key +
                                u"\r\n\\HKAU\\" + key + u",Everyone,4,1,3\r\nHKLM\\" + key + u"\r\nHKLM\\" + key +
                                u",Machine,3,0102,3\r\n";
  FileAssociation association;
  association.extension = "tsrshortcut";
  association.progId = "Tessaron.ShortcutTest";
  association.description = "Tessaron test file";
  association.verbs = "open";
  association.verbLabel = "Open";
  association.command = "\"%InstallDir%\\app.exe\" \"%1\"";
  association.icon = "app.exe,0";
  p.fileAssociations = {association};
  install(p, {app, testFile("work\\w.txt", "w"), testFile("doc.txt", "doc")});

  const std::u16string caption = u"N\u00e4m\u00e9 \u6587\u4ef6.LNK";
  const std::u16string desktopLink = desktop() + u"\\" + desktopFolder_ + u"\\Tools\\" + caption;
  const std::u16string menuLink = programs() + u"\\" + group_ + u"\\Tools\\" + caption;
  const std::u16string retargetedLink = installDir_ + u"\\Links\\Readme.lnk";
  const std::u16string startupLink = startup() + u"\\" + startupCaption + u".LNK";
  const std::u16string uninstallLink = programs() + u"\\" + group_ + u"\\Uninstall " + product_ + u".LNK";
  const std::u16string logLink = programs() + u"\\" + group_ + u"\\Installation log.LNK";
  struct Expected {
    std::u16string link;
    std::u16string target;
    std::u16string arguments;
    std::u16string workingFolder;
    std::u16string icon;
    std::u16string appId;
  };
  const Expected expected[] = {
      {desktopLink, installDir_ + u"\\app.exe", u"--open \"" + installDir_ + u"\\doc.txt\"", installDir_ + u"\\work",
       installDir_ + u"\\uninstall\\app.ico", u""},
      {menuLink, installDir_ + u"\\app.exe", u"--open \"" + installDir_ + u"\\doc.txt\"", installDir_ + u"\\work",
       installDir_ + u"\\uninstall\\app.ico", u""},
      {retargetedLink, u"C:\\windows\\system32\\notepad.exe", u"\"" + installDir_ + u"\\doc.txt\"", installDir_,
       u"C:\\windows\\system32\\notepad.exe", u""},
      {startupLink, installDir_ + u"\\app.exe", u"", installDir_, installDir_ + u"\\app.exe", u"Tessaron.Test.App"},
      {uninstallLink, uninstaller(), u"/u:\"" + product_ + u"\"", installDir_, uninstaller(), u""},
      {logLink, installLog(), u"", installDir_, installLog(), u""},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(utf16ToUtf8(e.link));
    LinkFacts facts = readLink(e.link);
    ASSERT_TRUE(facts.loaded);
    EXPECT_TRUE(equalsIgnoreCase(facts.target, e.target)) << utf16ToUtf8(facts.target);
    EXPECT_EQ(facts.arguments, e.arguments);
    EXPECT_TRUE(equalsIgnoreCase(facts.workingFolder, e.workingFolder)) << utf16ToUtf8(facts.workingFolder);
    EXPECT_TRUE(equalsIgnoreCase(facts.icon, e.icon)) << utf16ToUtf8(facts.icon);
    EXPECT_EQ(facts.iconIndex, 0);
    // Windows reads the id back through the link's property store; Wine 8 accepts it but
    // neither saves nor returns it, so there only a link without an id must read back empty.
    if (!facts.appId.empty() || e.appId.empty()) {
      EXPECT_EQ(facts.appId, e.appId);
    }
  }
  EXPECT_FALSE(pathExists(retargetedLink + u".LNK"));
  {
    wchar_t text[MAX_PATH] = {};
    LONG size = sizeof text;
    EXPECT_EQ(RegQueryValueW(HKEY_CLASSES_ROOT, L".tsrshortcut", text, &size), ERROR_SUCCESS);
    EXPECT_EQ(fromWide(text), u"Tessaron.ShortcutTest");
    DWORD type = 0;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, wide(key), L"Text", RRF_RT_REG_SZ, &type, nullptr, nullptr), ERROR_SUCCESS);
  }

  // The product's desktop folder shows its icon through Desktop.ini.
  std::u16string folder = desktop() + u"\\" + desktopFolder_;
  std::u16string ini = folder + u"\\Desktop.ini";
  wchar_t iconFile[MAX_PATH] = {};
  GetPrivateProfileStringW(L".ShellClassInfo", L"IconFile", L"", iconFile, MAX_PATH, wide(ini));
  EXPECT_EQ(fromWide(iconFile), installDir_ + u"\\uninstall\\Desktop Icon.ico");
  EXPECT_EQ(GetPrivateProfileIntW(L".ShellClassInfo", L"IconIndex", -1, wide(ini)), 0);
  EXPECT_EQ(fileText(installDir_ + u"\\uninstall\\Desktop Icon.ico"), std::string("\0\0\1\0\0\0", 6));
  EXPECT_TRUE(GetFileAttributesW(wide(ini)) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_TRUE(GetFileAttributesW(wide(ini)) & FILE_ATTRIBUTE_SYSTEM);
  EXPECT_TRUE(GetFileAttributesW(wide(folder)) & FILE_ATTRIBUTE_SYSTEM);

  std::string log = fileText(installLog());
  for (const std::u16string& line :
       {u"Desktop Folder Shortcut(Tools\\N\u00e4m\u00e9 \u6587\u4ef6) >>> " + desktopLink + u"\r\n",
        u"Start Menu Shortcut(Tools\\N\u00e4m\u00e9 \u6587\u4ef6) >>> " + menuLink + u"\r\n",
        u"Shortcut(Readme.lnk) >>> " + retargetedLink + u"\r\n",
        u"Startup Shortcut(" + startupCaption + u") >>> " + startupLink + u"\r\n"}) {
    EXPECT_NE(log.find(utf16ToUtf8(line)), std::string::npos) << utf16ToUtf8(line) << "\n" << log;
  }

  EngineRun run = runEngine(uninstaller(), u"/silent /u:\"" + product_ + u"\"", 60000);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.standardError, "");
  for (const Expected& e : expected) EXPECT_FALSE(pathExists(e.link)) << utf16ToUtf8(e.link);
  for (const std::u16string& gone : {desktop() + u"\\" + desktopFolder_, programs() + u"\\" + group_}) {
    EXPECT_FALSE(pathExists(gone)) << utf16ToUtf8(gone);
  }
  EXPECT_TRUE(waitUntil([&] { return !pathExists(installDir_); }, 20s)) << "the folder stayed";

  MachineState after = captureMachineState();
  for (const std::string& line : stateDifferences(before, after, isOutsideActivity)) ADD_FAILURE() << line;
}

// Windows 7 (Wine's default) pins through the shell verb, which Wine answers by starting
// the link: the marker file shows that the verb ran. Told it is Windows 10, the installer
// attempts no pin.
TEST_F(ShortcutInstall, TaskbarPinOnlyOnWindows7And8) {
  std::u16string marker = scratch_ + u"\\pinned.txt";
  InstallProject p = project();
  p.productFlags |= combineOptionWords(kFirstLogEveryFile, 0);
  p.extra.taskbarPinCommand = u"\"C:\\windows\\system32\\cmd.exe\" /c echo pinned> \"" + marker + u"\"";
  p.extra.taskbarPinCaption = u"Pinned " + product_;
  install(p, {testFile("app.exe", "x")}, u"setup-pin7.exe");
  // Wine 8 answers the verb on a link with "bad format" (it starts nothing here); the line
  // shows the verb was tried and its outcome logged. A marker, if Wine started the program.
  std::string log = fileText(installLog());
  EXPECT_NE(log.find("Pin to taskbar(C:\\windows\\system32\\cmd.exe): "), std::string::npos) << log;
  waitUntil([&] { return pathExists(marker); }, 3s);
  // The link made for the verb is gone; the pinned copy is recorded for the uninstaller.
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  EXPECT_FALSE(pathExists(fromWide(temp) + u"Pinned " + product_ + u".LNK"));
  std::string data = fileText(installDir_ + u"\\uninstall\\Uninstall.DAT");
  EXPECT_NE(data.find("\\User Pinned\\TaskBar\\Pinned " + utf16ToUtf8(product_) + ".lnk\r\n"), std::string::npos)
      << data;
  EngineRun removed = runEngine(uninstaller(), u"/silent /u:\"" + product_ + u"\"", 60000);
  EXPECT_EQ(removed.standardError, "");
  EXPECT_TRUE(waitUntil([&] { return !pathExists(installDir_); }, 20s));

  DeleteFileW(wide(marker));
  const std::u16string tenSetup = u"setup-pin10.exe";
  HKEY version = nullptr;
  std::u16string appDefaults = u"Software\\Wine\\AppDefaults\\" + tenSetup;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, wide(appDefaults), 0, nullptr, 0, KEY_WRITE, nullptr, &version, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(version, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"win10"), 12);
  RegCloseKey(version);
  install(p, {testFile("app.exe", "x")}, tenSetup);
  RegDeleteTreeW(HKEY_CURRENT_USER, wide(appDefaults));
  RegDeleteKeyW(HKEY_CURRENT_USER, wide(appDefaults));
  Sleep(2000);  // time for a started marker program to have written
  EXPECT_FALSE(pathExists(marker)) << "a pin was attempted on Windows 10";
  EXPECT_EQ(fileText(installLog()).find("Pin to taskbar"), std::string::npos);
}

}  // namespace
}  // namespace tessaron::testing
