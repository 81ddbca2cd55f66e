// Installing and uninstalling for real under Wine: a silent uninstallation leaves the
// machine as it was, a file held open keeps the product registered until a second run,
// shared files are deleted by the last product that uses them, and each start check
// refuses with its own text.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "core/text.h"
#include "engine_process.h"
#include "format/file_entry.h"
#include "format/option_bits.h"
#include "platform/registry_key_win.h"
#include "platform/win_text_win.h"
#include "test_installers.h"
#include "uninstall/uninstall_start_texts.h"
#include "uninstall_test_state.h"

namespace tessaron::testing {
namespace {

using namespace std::chrono_literals;

constexpr char16_t kSharedDllsKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
constexpr char16_t kFontsKey[] = u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
constexpr char16_t kEnvironmentKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
// The self-delete script waits a few seconds before it removes the folders.
constexpr auto kSelfDeleteLimit = 20s;

std::u16string shellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
  return fromWide(path);
}

bool keyPresent(HKEY root, const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, wide(path), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

void setSharedCount(const std::u16string& path, uint32_t count) {
  RegKey key;
  ASSERT_NE(key.open(HKEY_LOCAL_MACHINE, std::u16string(kSharedDllsKey), 0, kRegAccessReadWrite), RegOpenResult::Failed);
  ASSERT_TRUE(key.writeDword(path, count));
}

std::optional<uint32_t> sharedCount(const std::u16string& path) {
  RegKey key;
  if (key.open(HKEY_LOCAL_MACHINE, std::u16string(kSharedDllsKey), kRegOpenOnly, kRegAccessRead) ==
          RegOpenResult::Failed ||
      !key.valueExists(path)) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(key.readInt(path, 0));
}

std::u16string systemPath() {
  RegKey key;
  key.open(HKEY_LOCAL_MACHINE, std::u16string(kEnvironmentKey), kRegOpenOnly, kRegAccessRead);
  return key.readWideText(u"Path", u"");
}

InstallerFile sharedFile(const std::string& name, const std::string& content) {
  InstallerFile file = testFile(name, content);
  file.entry.destinationKind = static_cast<uint32_t>(DestinationKind::SharedFolder);
  return file;
}

std::u16string_view lastPathComponentOf(const std::u16string& path) {
  return std::u16string_view(path).substr(path.find_last_of(u'\\') + 1);
}

// Each test has a product, folders and registry keys of its own: CTest runs tests side by
// side in the same prefix.
class UninstallRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    std::u16string test = asciiToUtf16(::testing::UnitTest::GetInstance()->current_test_info()->name());
    product_ = u"Uninstall " + test;
    productKey_ = u"Software\\Tessaron Uninstall Tests\\" + test;
    scratch_ = makeScratchFolder(u"uninstall-" + test);
    installDir_ = shellFolder(CSIDL_PROGRAM_FILES) + u"\\Tessaron Uninstall " + test;
    sharedDir_ = shellFolder(CSIDL_PROGRAM_FILES_COMMON) + u"\\Tessaron Shared " + test;
    startMenu_ = shellFolder(CSIDL_PROGRAMS) + u"\\Tessaron Uninstall " + test;
    clear();
  }
  void TearDown() override { clear(); }

  void clear() {
    SetFileAttributesW(wide(installDir_ + u"\\Docs\\locked.txt"), FILE_ATTRIBUTE_NORMAL);
    for (const std::u16string& folder : {installDir_, sharedDir_, startMenu_, scratch_}) removeTree(folder);
    DeleteFileW(wide(shellFolder(CSIDL_FONTS) + u"\\" + fontFile()));
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
      RegDeleteTreeW(root, wide(productKey_));
      RegDeleteKeyW(root, wide(productKey_));
      RegDeleteKeyW(root, L"Software\\Tessaron Uninstall Tests");  // only when no other test uses it
    }
    forgetProduct(product_);
    CreateDirectoryW(wide(scratch_), nullptr);
  }

  InstallProject project() {
    InstallProject p = testProject(product_, u"1.0", installDir_);
    p.sharedPath = std::u16string(lastPathComponentOf(sharedDir_));
    return p;
  }

  std::vector<InstallerFile> files() {
    std::vector<InstallerFile> list = {testFile("app.txt", "app"), testFile("Docs\\readme.txt", "readme"),
                                       testFile("Docs\\deep\\notes.txt", "notes"),
                                       testFile("Docs\\locked.txt", "locked")};
    list.back().entry.attributes = FILE_ATTRIBUTE_READONLY;
    return list;
  }

  void install(const InstallProject& p, const std::vector<InstallerFile>& items) {
    std::u16string installer = scratch_ + u"\\setup.exe";
    ASSERT_TRUE(writeTestInstaller(installer, p, items));
    EngineRun run = runEngine(installer, u"/silent");
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.standardError, "");
    ASSERT_TRUE(pathExists(uninstaller())) << "the installation left no uninstaller";
  }

  EngineRun uninstall(const std::u16string& switches = u"/silent", int preferredButton = 0) {
    return runEngine(uninstaller(), switches + u" /u:\"" + product_ + u"\"", 60000, preferredButton);
  }

  // After a complete run the uninstaller removes itself and the emptied folders once it
  // has ended; the next run of a test must not meet its script still at work.
  void expectSelfDeleted() {
    EXPECT_TRUE(waitUntil([&] { return !pathExists(installDir_); }, kSelfDeleteLimit)) << "the folder stayed";
  }

  std::u16string fontFile() const { return u"TessaronUninstall" + std::u16string(lastPathComponentOf(scratch_)) + u".ttf"; }
  std::u16string uninstaller() const { return installDir_ + u"\\uninstall\\uninstall.exe"; }
  std::u16string uninstallData() const { return installDir_ + u"\\uninstall\\Uninstall.DAT"; }
  bool registered() const { return keyPresent(HKEY_LOCAL_MACHINE, uninstallKeyPath(product_)); }

  std::u16string product_;
  std::u16string productKey_;
  std::u16string scratch_;
  std::u16string installDir_;
  std::u16string sharedDir_;
  std::u16string startMenu_;
};

TEST_F(UninstallRuns, SilentUninstallLeavesTheMachineAsItWas) {
  {
    RegKey sharedDlls;  // every Windows has it; a fresh prefix may not
    sharedDlls.open(HKEY_LOCAL_MACHINE, std::u16string(kSharedDllsKey), 0, kRegAccessReadWrite);
  }
  MachineState before = captureMachineState();

  InstallProject p = project();
  p.productFlags |= kFirstAddToPath;
  p.productRegistry = productKey_.substr(std::u16string(u"Software\\").size());
  p.productStartMenu = std::u16string(lastPathComponentOf(startMenu_));
  p.uninstallBatch1 = u"echo first %ProductName%> \"" + scratch_ + u"\\batch1.txt\"";
  p.uninstallBatch2 = u"echo last %InstallDir%> \"" + scratch_ + u"\\batch2.txt\"";
  p.conditionalDeletions = {{"*.tmp", 0, "", 8}, {"Docs\\*.bin", 0, "", 8}};
  std::vector<InstallerFile> items = files();
  items.push_back(sharedFile("common.dll", "shared"));
  InstallerFile font = testFile(utf16ToUtf8(fontFile()), "not really a font");
  font.entry.destinationKind = static_cast<uint32_t>(DestinationKind::FontsFolder);
  font.entry.label = "Tessaron Uninstall Test (TrueType)";
  items.push_back(font);
  install(p, items);
  ASSERT_NE(systemPath().find(installDir_), std::u16string::npos);

  // The installation counted the shared file and registered the font.
  EXPECT_EQ(sharedCount(sharedDir_ + u"\\common.dll"), 1u);
  std::u16string fontPath = shellFolder(CSIDL_FONTS) + u"\\" + fontFile();
  ASSERT_EQ(fileText(fontPath), "not really a font");
  {
    RegKey fonts;
    fonts.open(HKEY_LOCAL_MACHINE, std::u16string(kFontsKey), kRegOpenOnly, kRegAccessRead);
    EXPECT_EQ(fonts.readWideText(u"Tessaron Uninstall Test (TrueType)", u""), fontFile());
  }
  // What the phases that are not part of this engine yet would have left: the product's
  // registry keys, a Start-menu folder, and files the product made itself for the
  // conditional deletions to find.
  {
    RegKey machine;
    machine.open(HKEY_LOCAL_MACHINE, productKey_ + u"\\Options", 0, kRegAccessReadWrite);
    machine.writeWideText(u"Colour", u"blue");
    RegKey user;
    user.open(HKEY_CURRENT_USER, productKey_, 0, kRegAccessReadWrite);
    user.writeDword(u"Launches", 3);
  }
  ASSERT_TRUE(CreateDirectoryW(wide(startMenu_), nullptr));
  writeWholeFile(installDir_ + u"\\session.tmp", {'x'});
  writeWholeFile(installDir_ + u"\\Docs\\index.bin", {'y'});

  EngineRun run = uninstall();
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_EQ(run.standardError, "");
  EXPECT_TRUE(run.boxTexts.empty());
  EXPECT_FALSE(registered());
  EXPECT_EQ(fileText(scratch_ + u"\\batch1.txt"), "first " + utf16ToUtf8(product_) + "\r\n");
  EXPECT_EQ(fileText(scratch_ + u"\\batch2.txt"), "last " + utf16ToUtf8(installDir_) + "\r\n");
  EXPECT_EQ(systemPath().find(installDir_), std::u16string::npos);
  EXPECT_FALSE(pathExists(fontPath));
  {
    RegKey fonts;
    fonts.open(HKEY_LOCAL_MACHINE, std::u16string(kFontsKey), kRegOpenOnly, kRegAccessRead);
    EXPECT_FALSE(fonts.valueExists(u"Tessaron Uninstall Test (TrueType)"));
  }
  expectSelfDeleted();
  // The script removes itself last (its name may carry a number while another
  // uninstaller's script holds the plain one).
  wchar_t temp[MAX_PATH];
  std::u16string scripts = fromWide(temp, GetTempPathW(MAX_PATH, temp)) + u"delunins*.bat";
  auto noScriptLeft = [&] {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(wide(scripts), &found);
    if (search == INVALID_HANDLE_VALUE) return true;
    FindClose(search);
    return false;
  };
  EXPECT_TRUE(waitUntil(noScriptLeft, kSelfDeleteLimit)) << "the script stayed";

  // The empty parent of the product's key went too, unless a test beside this one uses it.
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    RegKey parent;
    if (parent.open(root, std::u16string(u"Software\\Tessaron Uninstall Tests"), kRegOpenOnly, kRegAccessRead) !=
        RegOpenResult::Failed) {
      EXPECT_GT(parent.subkeyCount(), 0);
    }
  }

  MachineState after = captureMachineState();
  // Other products of this suite may still be installed meanwhile.
  const std::string ownName = utf16ToUtf8(installDir_.substr(installDir_.find_last_of(u' ') + 1));
  auto othersActivity = [&](const std::string& line) {
    if (isOutsideActivity(line)) return true;
    bool oneOfThisSuite = line.find("Tessaron Uninstall") != std::string::npos ||
                          line.find("Tessaron Shared") != std::string::npos;
    return oneOfThisSuite && line.find(ownName) == std::string::npos;
  };
  for (const std::string& line : stateDifferences(before, after, othersActivity)) ADD_FAILURE() << line;
}

TEST_F(UninstallRuns, FileHeldOpenKeepsTheProductUntilASecondRun) {
  install(project(), files());
  std::u16string locked = installDir_ + u"\\Docs\\locked.txt";
  HANDLE lock = CreateFileW(wide(locked), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EngineRun first = uninstall();
  CloseHandle(lock);
  ASSERT_FALSE(first.timedOut);
  EXPECT_EQ(first.exitCode, 0u);  // an uninstallation ends with 0 whatever it could remove
  EXPECT_NE(first.standardError.find(" " + utf16ToUtf8(locked) + "\r\n"), std::string::npos) << first.standardError;

  EXPECT_TRUE(registered());
  EXPECT_TRUE(pathExists(uninstaller()));
  EXPECT_FALSE(pathExists(installDir_ + u"\\app.txt"));
  EXPECT_FALSE(pathExists(installDir_ + u"\\Docs\\deep"));
  // The rewritten file lists what is left: the file and the folder that still holds it.
  std::string left = fileText(uninstallData());
  EXPECT_NE(left.find(utf16ToUtf8(locked) + "\r\n"), std::string::npos) << left;
  EXPECT_NE(left.find("~" + utf16ToUtf8(installDir_) + "\\Docs\r\n"), std::string::npos) << left;
  EXPECT_EQ(left.find("app.txt"), std::string::npos) << left;
  EXPECT_NE(left.find("[Strings]"), std::string::npos);

  EngineRun second = uninstall();
  ASSERT_FALSE(second.timedOut);
  EXPECT_EQ(second.standardError, "");
  EXPECT_FALSE(registered());
  expectSelfDeleted();
}

TEST_F(UninstallRuns, TheLastProductThatUsesASharedFileDeletesIt) {
  const std::u16string other = product_ + u" Sibling";
  std::u16string siblingDir = scratch_ + u"\\sibling";
  forgetProduct(other);
  // Listed twice, counted once.
  install(project(), {testFile("app.txt", "a"), sharedFile("common.dll", "shared"), sharedFile("common.dll", "shared")});
  std::u16string common = sharedDir_ + u"\\common.dll";
  EXPECT_EQ(sharedCount(common), 1u);
  InstallProject sibling = testProject(other, u"1.0", siblingDir);
  sibling.sharedPath = project().sharedPath;
  std::u16string siblingSetup = scratch_ + u"\\sibling-setup.exe";
  ASSERT_TRUE(writeTestInstaller(siblingSetup, sibling, {testFile("b.txt", "b"), sharedFile("common.dll", "shared")}));
  ASSERT_EQ(runEngine(siblingSetup, u"/silent").standardError, "");
  EXPECT_EQ(sharedCount(common), 2u);  // one count for each product

  EngineRun first = uninstall();
  EXPECT_EQ(first.standardError, "");
  EXPECT_EQ(sharedCount(common), 1u);
  EXPECT_EQ(fileText(common), "shared");
  expectSelfDeleted();

  EngineRun last = runEngine(siblingDir + u"\\uninstall\\uninstall.exe", u"/silent /u:\"" + other + u"\"");
  EXPECT_EQ(last.standardError, "");
  EXPECT_EQ(sharedCount(common), std::nullopt);
  EXPECT_FALSE(pathExists(common));
  EXPECT_FALSE(pathExists(sharedDir_));  // the emptied shared folder goes too
  EXPECT_TRUE(waitUntil([&] { return !pathExists(siblingDir); }, kSelfDeleteLimit));
  forgetProduct(other);
}

// A machine without the SharedDLLs key has no counts to lower: the product goes all the
// same, and the shared file, which nothing counted, stays.
TEST_F(UninstallRuns, AMachineWithoutSharedCountsStillRemovesTheProduct) {
  install(project(), {testFile("app.txt", "a"), sharedFile("common.dll", "shared")});
  // Keep the values of other products to put the key back afterwards (the suite runs one
  // test at a time).
  std::vector<std::pair<std::u16string, uint32_t>> saved;
  {
    RegKey counts;
    ASSERT_NE(counts.open(HKEY_LOCAL_MACHINE, std::u16string(kSharedDllsKey), kRegOpenOnly, kRegAccessRead),
              RegOpenResult::Failed);
    wchar_t name[1024];
    for (DWORD i = 0;; ++i) {
      DWORD length = 1024;
      DWORD count = 0;
      DWORD size = sizeof count;
      if (RegEnumValueW(counts.handle(), i, name, &length, nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &size) !=
          ERROR_SUCCESS) {
        break;
      }
      saved.emplace_back(fromWide(name, length), count);
    }
  }
  ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, wide(std::u16string(kSharedDllsKey))), ERROR_SUCCESS);
  ASSERT_FALSE(keyPresent(HKEY_LOCAL_MACHINE, kSharedDllsKey));
  EngineRun run = uninstall();
  for (const auto& [name, count] : saved) {
    if (name != sharedDir_ + u"\\common.dll") setSharedCount(name, count);
  }
  RegKey{}.open(HKEY_LOCAL_MACHINE, std::u16string(kSharedDllsKey), 0, kRegAccessReadWrite);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.standardError, "");
  EXPECT_FALSE(registered());
  EXPECT_EQ(fileText(sharedDir_ + u"\\common.dll"), "shared");
  expectSelfDeleted();
}

// A count that is there but is not a number is someone else's: neither it nor its file is
// touched, and the product is removed.
TEST_F(UninstallRuns, ASharedCountThatIsNoNumberKeepsTheFileAndTheValue) {
  install(project(), {testFile("app.txt", "a"), sharedFile("common.dll", "shared")});
  std::u16string common = sharedDir_ + u"\\common.dll";
  ASSERT_EQ(sharedCount(common), 1u);
  {
    RegKey counts;
    counts.open(HKEY_LOCAL_MACHINE, std::u16string(kSharedDllsKey), kRegOpenOnly, kRegAccessReadWrite);
    ASSERT_TRUE(counts.writeWideText(common, u"1"));
  }
  EngineRun run = uninstall();
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.standardError, "");
  EXPECT_FALSE(registered());
  EXPECT_EQ(fileText(common), "shared");
  RegKey counts;
  counts.open(HKEY_LOCAL_MACHINE, std::u16string(kSharedDllsKey), kRegOpenOnly, kRegAccessReadWrite);
  EXPECT_EQ(counts.readWideText(common, u"<none>"), u"1");
  counts.deleteValue(common);
  expectSelfDeleted();
}

// Files that were there before the installation and that the overwrite rules left alone
// are not the product's: the uninstallation keeps them.
TEST_F(UninstallRuns, FilesThatExistedAndWereNotOverwrittenStay) {
  ASSERT_TRUE(CreateDirectoryW(wide(installDir_), nullptr));
  writeWholeFile(installDir_ + u"\\notes.txt", {'m', 'i', 'n', 'e'});
  std::u16string fontPath = shellFolder(CSIDL_FONTS) + u"\\" + fontFile();
  writeWholeFile(fontPath, {'o', 'l', 'd'});  // written now: newer than the item's time
  InstallerFile notes = testFile("notes.txt", "product notes");
  notes.entry.flags |= 3 << 2;  // only when absent
  InstallerFile font = testFile(utf16ToUtf8(fontFile()), "new font");
  font.entry.destinationKind = static_cast<uint32_t>(DestinationKind::FontsFolder);
  font.entry.label = "Tessaron Kept Font (TrueType)";
  install(project(), {testFile("app.txt", "a"), notes, font});
  ASSERT_EQ(fileText(installDir_ + u"\\notes.txt"), "mine");
  ASSERT_EQ(fileText(fontPath), "old");

  EngineRun run = uninstall();
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.standardError, "");
  EXPECT_FALSE(registered());
  EXPECT_FALSE(pathExists(installDir_ + u"\\app.txt"));
  EXPECT_EQ(fileText(installDir_ + u"\\notes.txt"), "mine");
  EXPECT_EQ(fileText(fontPath), "old");
  RegKey fonts;
  fonts.open(HKEY_LOCAL_MACHINE, std::u16string(kFontsKey), kRegOpenOnly, kRegAccessRead);
  EXPECT_FALSE(fonts.valueExists(u"Tessaron Kept Font (TrueType)"));
}

// A second installation that leaves the product's own files as they are (only when absent)
// still hands them to the uninstaller: the first installation wrote them.
TEST_F(UninstallRuns, FilesTheProductWroteBeforeGoEvenWhenAReinstallationLeavesThem) {
  InstallerFile notes = testFile("notes.txt", "product notes");
  notes.entry.flags |= 3 << 2;  // only when absent
  install(project(), {testFile("app.txt", "a"), notes});
  install(project(), {testFile("app.txt", "a"), notes});
  ASSERT_NE(fileText(uninstallData()).find(utf16ToUtf8(installDir_) + "\\notes.txt\r\n"), std::string::npos);
  EngineRun run = uninstall();
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.standardError, "");
  EXPECT_FALSE(registered());
  expectSelfDeleted();
}

TEST_F(UninstallRuns, StartChecksRefuseWithTheirTextsAndChangeNothing) {
  install(project(), files());
  const std::u16string broken = product_ + u" Broken";
  forgetProduct(broken);
  {
    RegKey key;
    key.open(HKEY_LOCAL_MACHINE, uninstallKeyPath(broken), 0, kRegAccessReadWrite);
    key.writeWideText(u"DisplayName", u"Broken Product");
    key.writeWideText(u"UninstallString", u"x");
  }
  std::u16string data = uninstallData();
  std::u16string moved = data + u".away";

  struct Case {
    const char* situation;
    std::u16string product;
    std::string expected;
    bool hideData;
  };
  const Case cases[] = {
      {"unknown product", u"No Such Product 4711", "No product named 'No Such Product 4711' is installed.\r\n", false},
      {"no InstallLocation", broken,
       "The uninstall information for Broken Product is corrupt.\r\n\r\nThe uninstallation cannot be performed.\r\n",
       false},
      {"no Uninstall.DAT", product_,
       "The uninstall information for " + utf16ToUtf8(product_) + " could not be loaded.\r\n\r\nFilepath: " +
           utf16ToUtf8(data) + "\r\nCode 3: The file was not found.\r\n",
       true},
  };
  for (const Case& c : cases) {
    if (c.hideData) {
      ASSERT_TRUE(MoveFileW(wide(data), wide(moved)));
    }
    EngineRun run = runEngine(enginePath(), u"/silent /u:\"" + c.product + u"\"");
    if (c.hideData) {
      ASSERT_TRUE(MoveFileW(wide(moved), wide(data)));
    }
    ASSERT_FALSE(run.timedOut) << c.situation;
    EXPECT_EQ(run.exitCode, 0u) << c.situation;
    EXPECT_EQ(run.standardError, c.expected) << c.situation;
    EXPECT_TRUE(run.boxTexts.empty()) << c.situation;
  }
  EXPECT_TRUE(keyPresent(HKEY_LOCAL_MACHINE, uninstallKeyPath(broken)));
  EXPECT_TRUE(registered());
  EXPECT_EQ(fileText(installDir_ + u"\\app.txt"), "app");
  forgetProduct(broken);

  // Without /silent the refusal is a box as well.
  EngineRun shown = runEngine(enginePath(), u"/u:\"No Such Product 4711\"");
  ASSERT_EQ(shown.boxTexts.size(), 1u);
  EXPECT_EQ(shown.boxTexts[0], u"No product named 'No Such Product 4711' is installed.");
}

TEST_F(UninstallRuns, TheConfirmationDecidesAndASilentProductAsksNothing) {
  InstallProject p = project();
  p.messages.texts[53] = {u"Remove <product> now?"};
  p.messages.texts[55] = {u"Uninstall <product>"};
  install(p, files());

  EngineRun declined = uninstall(u"", IDNO);
  ASSERT_FALSE(declined.timedOut);
  EXPECT_EQ(declined.exitCode, 1u);
  ASSERT_EQ(declined.boxTexts.size(), 1u);
  EXPECT_EQ(declined.boxTexts[0], u"Remove " + product_ + u" now?");
  EXPECT_EQ(declined.boxTitles[0], u"Uninstall " + product_);
  EXPECT_EQ(fileText(installDir_ + u"\\app.txt"), "app");
  EXPECT_TRUE(registered());

  // The product's own silent option makes even a plain run ask nothing.
  RegKey registration;
  registration.open(HKEY_LOCAL_MACHINE, uninstallKeyPath(product_), kRegOpenOnly, kRegAccessReadWrite);
  std::string flags = registration.readText(u"ProductFlags", "0");
  registration.writeText(u"ProductFlags", std::to_string(std::stoull(flags) | 0x200));
  registration.close();
  EngineRun quiet = uninstall(u"");
  ASSERT_FALSE(quiet.timedOut);
  EXPECT_TRUE(quiet.boxTexts.empty());
  EXPECT_FALSE(registered());
  expectSelfDeleted();
}

TEST_F(UninstallRuns, AnInteractiveRunAsksOffersSupportAndEndsWithTheCompletionMessage) {
  InstallProject p = project();
  p.productFlags2 |= 0x40000;  // the completion message
  p.supportOffer = "https://support.example/uninstall";
  p.messages.texts[15] = {u"<product> is gone."};
  p.messages.texts[34] = {u"Done"};
  p.messages.texts[53] = {u"Remove <product>?"};
  p.messages.texts[55] = {u"Uninstall <product>"};
  p.messages.texts[104] = {u"Uninstall anyway"};
  p.messages.texts[109] = {u"Our support may solve your problem."};
  p.messages.texts[110] = {u"Get help"};
  install(p, files());

  EngineRun run = uninstall(u"", IDYES);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0u) << run.standardError;
  // The question, the offer (answered with its default: go on) and the completion message,
  // with the progress window between them; the harness reads the text of message boxes
  // only, so the offer and the progress window are known by their titles.
  std::vector<std::u16string> texts;
  for (const std::u16string& text : run.boxTexts) {
    if (!text.empty()) texts.push_back(text);
  }
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"Remove " + product_ + u"?", product_ + u" is gone."}));
  auto shown = [&](const std::u16string& title) {
    return std::find(run.boxTitles.begin(), run.boxTitles.end(), title) != run.boxTitles.end();
  };
  EXPECT_TRUE(shown(u"Get help"));
  EXPECT_TRUE(shown(u"Done"));
  EXPECT_FALSE(registered());
  expectSelfDeleted();
}

TEST_F(UninstallRuns, TheQuietCommandAsksNothingAndThenStartsTheGivenProgram) {
  install(project(), files());
  std::u16string marker = scratch_ + u"\\after.txt";
  EngineRun run = uninstall(u"/a /r:\"cmd.exe /c echo ran> " + marker + u"\"");
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0u);
  for (const std::u16string& text : run.boxTexts) EXPECT_EQ(text, u"");  // only the progress window
  EXPECT_FALSE(registered());
  EXPECT_TRUE(waitUntil([&] { return fileText(marker) == "ran\r\n"; }, 10s)) << fileText(marker);
  expectSelfDeleted();
}

TEST_F(UninstallRuns, APackageThatCannotBeRemovedKeepsTheProductListed) {
  install(project(), files());
  // What registering an installed package would have recorded.
  std::string data = fileText(uninstallData()) + "\r\n\r\n[MSI]\r\nC:\\No Such Folder\\runtime.msi,2\r\n";
  writeWholeFile(uninstallData(), std::vector<unsigned char>(data.begin(), data.end()));
  EngineRun run = uninstall();
  ASSERT_FALSE(run.timedOut);
  EXPECT_NE(run.standardError.find("Failed to uninstall C:\\No Such Folder\\runtime.msi, code "), std::string::npos)
      << run.standardError;
  EXPECT_TRUE(registered());
  EXPECT_FALSE(pathExists(installDir_ + u"\\app.txt"));
  std::string left = fileText(uninstallData());
  EXPECT_NE(left.find("[MSI]\r\nC:\\No Such Folder\\runtime.msi,2\r\n"), std::string::npos) << left;
}

// A window of the product that the auto-close rules name; it goes when told to close.
class ProductWindow {
 public:
  ProductWindow() : thread_([this] { run(); }) {
    waitUntil([this] { return created_.load(); }, 5s);
  }
  ~ProductWindow() {
    if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
    thread_.join();
  }
  bool closed() const { return closed_.load(); }

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_DESTROY) {
      reinterpret_cast<ProductWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA))->closed_ = true;
      PostQuitMessage(0);
    }
    return DefWindowProcW(window, message, w, l);
  }
  void run() {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TessaronUninstallProbe";
    RegisterClassW(&windowClass);
    window_ = CreateWindowW(L"TessaronUninstallProbe", L"Probe Main Window", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    created_ = true;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    window_ = nullptr;
  }

  std::atomic<bool> created_{false};
  std::atomic<bool> closed_{false};
  HWND window_ = nullptr;
  std::thread thread_;
};

TEST_F(UninstallRuns, RunningProgramsNamedByTheRulesAreClosedFirst) {
  InstallProject p = project();
  p.autoCloseRules = {{"TessaronUninstallProbe", "*Main", "Probe", 0, 0}};
  install(p, files());
  ProductWindow window;
  ASSERT_FALSE(window.closed());
  EngineRun run = uninstall();
  ASSERT_FALSE(run.timedOut);
  EXPECT_TRUE(window.closed());
  EXPECT_FALSE(registered());
  expectSelfDeleted();
}

// A user who answers No has not had a program closed on the way: the question comes first.
TEST_F(UninstallRuns, ProgramsAreClosedOnlyAfterTheUserConfirmed) {
  InstallProject p = project();
  p.messages.texts[53] = {u"Remove <product>?"};
  p.autoCloseRules = {{"TessaronUninstallProbe", "*Main", "Probe", 0, 0}};
  install(p, files());
  ProductWindow window;
  EngineRun declined = uninstall(u"", IDNO);
  ASSERT_FALSE(declined.timedOut);
  EXPECT_EQ(declined.exitCode, 1u);
  EXPECT_FALSE(window.closed());
  EXPECT_TRUE(registered());

  EngineRun confirmed = uninstall(u"", IDYES);
  ASSERT_FALSE(confirmed.timedOut);
  EXPECT_TRUE(window.closed());
  EXPECT_FALSE(registered());
  expectSelfDeleted();
}

}  // namespace
}  // namespace tessaron::testing
