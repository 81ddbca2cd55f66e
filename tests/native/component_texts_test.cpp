// The texts and decisions of component registration: which files are counted as shared and
// with which marker, the shared-files text an uninstaller reads back, the package, driver,
// applet and folder-rights lines.
#include <gtest/gtest.h>

#include "core/text.h"
#include "engine/component_texts.h"
#include "format/file_entry.h"
#include "uninstall/uninstall_record_lines.h"

namespace tessaron {
namespace {

// A single UTF-16 unit appended to a type library path; the tests build expected markers and
// shared-file items from it.
constexpr char16_t kTypeLibraryMark = 0xA9;

// sharedFileMarker takes the destination kind as its raw number, so each case converts the enum
// here.
uint32_t kind(DestinationKind k) { return static_cast<uint32_t>(k); }

TEST(SharedFileMarker, KindKeepFlagAndRemovableMediaChooseTheMarker) {
  struct Case {
    DestinationKind kind;
    bool kept;
    bool removable;
    std::optional<std::u16string> marker;
  };
  // Kept gives a blank marker for shared folders, COM servers and type libraries alike, and the
  // system folder is blank either way. Removable media drops the marker to nullopt for shared
  // folders and COM servers, but not for the system folder or type libraries. An empty string
  // (counted, no mark) differs from nullopt (not counted).
  const Case cases[] = {
      {DestinationKind::SharedFolder, false, false, u""},
      {DestinationKind::SharedFolder, true, false, u" "},
      {DestinationKind::SharedFolder, false, true, std::nullopt},
      {DestinationKind::SystemFolder, false, false, u" "},
      {DestinationKind::SystemFolder, false, true, u" "},
      {DestinationKind::SystemComServer, false, false, u"^"},
      {DestinationKind::SystemComServer, true, false, u" "},  // kept wins over the server mark
      {DestinationKind::SystemComServer, false, true, std::nullopt},
      {DestinationKind::SystemTypeLibrary, false, false, std::u16string(1, kTypeLibraryMark)},
      {DestinationKind::SystemTypeLibrary, false, true, std::u16string(1, kTypeLibraryMark)},
      {DestinationKind::SystemTypeLibrary, true, false, u" "},
      {DestinationKind::InstallFolder, false, false, std::nullopt},
      {DestinationKind::FontsFolder, false, false, std::nullopt},
      {DestinationKind::InstallFolderVersioned, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sharedFileMarker(kind(c.kind), c.kept, c.removable), c.marker)
        << static_cast<int>(c.kind) << " kept " << c.kept << " removable " << c.removable;
  }
}

TEST(SharedFilesText, ListsEachItemOnceAndReadsBackWithItsMarkers) {
  SharedFilesText text;
  const std::u16string server = u"C:\\Windows\\system32\\server.dll^";
  const std::u16string library = u"C:\\Windows\\system32\\Bücher.tlb" + std::u16string(1, kTypeLibraryMark);
  const std::u16string plain = u"C:\\Common\\a.dll";
  // Each item is absent before its add and present right after, so contains sees a new entry at
  // once.
  for (const std::u16string& item : {server, library, plain}) {
    EXPECT_FALSE(text.contains(item));
    text.add(item);
    EXPECT_TRUE(text.contains(item));
  }
  // The same path with another marker, or a path that holds a listed one, is another item.
  EXPECT_FALSE(text.contains(u"C:\\Windows\\system32\\server.dll "));
  EXPECT_FALSE(text.contains(u"C:\\Common\\a.dll "));
  EXPECT_FALSE(text.contains(u"a.dll"));

  // Items read back in the order they were added. Each trailing marker becomes a flag and is
  // stripped from the path, with cp1252ToUtf16 given as the reader's decoder.
  std::vector<SharedFileEntry> read = readSharedFiles(text.text(), cp1252ToUtf16);
  ASSERT_EQ(read.size(), 3u) << text.text();
  EXPECT_EQ(read[0].path, u"C:\\Windows\\system32\\server.dll");
  EXPECT_TRUE(read[0].comServer);
  EXPECT_EQ(read[1].path, u"C:\\Windows\\system32\\Bücher.tlb");
  EXPECT_TRUE(read[1].typeLibrary);
  EXPECT_EQ(read[2].path, u"C:\\Common\\a.dll");
  EXPECT_FALSE(read[2].keep || read[2].comServer || read[2].typeLibrary);

  // An earlier installation's text is where counting starts.
  SharedFilesText again(text.text());
  EXPECT_TRUE(again.contains(library));
  // Adding appends a semicolon and then the item in double quotes, its marker included, after the
  // text that was already there.
  again.add(u"C:\\Common\\b.dll ");
  EXPECT_EQ(again.text(), text.text() + ";\"C:\\Common\\b.dll \"");
}

TEST(SharedFilesText, PathsLoseTheirMarkersAndCountsGrowByOne) {
  EXPECT_EQ(sharedFilePath(u"C:\\x.dll^"), u"C:\\x.dll");
  EXPECT_EQ(sharedFilePath(u"C:\\x.dll "), u"C:\\x.dll");
  EXPECT_EQ(sharedFilePath(u"C:\\x.tlb" + std::u16string(1, kTypeLibraryMark)), u"C:\\x.tlb");
  EXPECT_EQ(incrementedSharedCount(std::nullopt), 1u);
  EXPECT_EQ(incrementedSharedCount(1), 2u);
  // The count is 32-bit: incrementing its maximum gives nullopt instead of wrapping to zero, and a
  // missing count starts at one.
  EXPECT_EQ(incrementedSharedCount(0xFFFFFFFFu), std::nullopt);
  EXPECT_EQ(sharedCountFailureText(u"C:\\x.dll", u"Access denied."),
            u"Failed to increment reference count of shared file \"C:\\x.dll\" : Access denied.\r\n");
}

TEST(ComponentLogTexts, EachStepWritesItsOwnLine) {
  EXPECT_EQ(comRegistrationStartText(u"C:\\s.dll"), u"Registering COM File \"C:\\s.dll\"...");
  EXPECT_EQ(comRegistrationFailedText(5), u"FAILED, code 5\r\n");
  // Crash summaries name only the file part of the path, while start texts quote the full path.
  EXPECT_EQ(comCrashSummaryText(u"C:\\Windows\\s.dll"), u"Crashed while registering COM file s.dll\r\n");
  EXPECT_EQ(typeLibraryStartText(u"C:\\t.tlb"), u"Registering Type Library \"C:\\t.tlb\"...");
  EXPECT_EQ(typeLibraryCrashSummaryText(u"C:\\x\\t.tlb"), u"Crashed while registering TLB file t.tlb\r\n");
  EXPECT_EQ(driverStartText(u"C:\\d.inf"), u"Installing driver \"C:\\d.inf\"...");
  EXPECT_EQ(driverInstalledText(u"C:\\Windows\\inf\\oem3.inf"),
            u"OK\r\nFinal driver location: C:\\Windows\\inf\\oem3.inf\r\n");
  // An empty final location gets its own text instead of an empty path after the label.
  EXPECT_EQ(driverInstalledText(u""), u"OK, but resulting filepath is unknown\r\n");
  EXPECT_EQ(msiStartText(u"C:\\p.msi"), u"Installing MSI package \"C:\\p.msi\"...");
  EXPECT_EQ(msiFailureText(1603, u"Fatal error during installation."),
            u"FAILED code 1603: Fatal error during installation.\r\n");
  EXPECT_EQ(appletStartText(u"Tool"), u"Registering control panel applet \"Tool\"...");
  EXPECT_EQ(appletStatusName(u"Tool"), u"Control Panel extension \"Tool\"");
  EXPECT_EQ(folderRightsStartText(u"C:\\P"), u"Granting rights to directory \"C:\\P\"...");
  EXPECT_EQ(folderRightsFailureText(3, u"Path not found."), u"FAILED code 3: Path not found.\r\n\r\n");
}

TEST(ComponentLogTexts, ADriverWithoutCatalogGetsTheSignatureTextOnlyWhenTheSystemHasNone) {
  // The signature text fills in only for this code with an empty system message. A non-empty
  // message wins, and another code with no message leaves the text after the colon empty. Codes
  // print as eight hex digits, so 2 becomes 0x00000002.
  EXPECT_EQ(driverFailureText(0xE000022F, u""),
            u"FAILED!  Code 0xE000022F: The INF does not contain digital signature information.\r\n");
  EXPECT_EQ(driverFailureText(0xE000022F, u"No catalog."), u"FAILED!  Code 0xE000022F: No catalog.\r\n");
  EXPECT_EQ(driverFailureText(2, u""), u"FAILED!  Code 0x00000002: \r\n");
}

TEST(MsiPackages, SilentRunsShowNoUiAndTheUninstallerReadsTheLineBack) {
  // A silent run forces level 2 whatever the configured level; otherwise the level passes through
  // unchanged.
  EXPECT_EQ(msiUserInterfaceLevel(5, true), 2u);
  EXPECT_EQ(msiUserInterfaceLevel(5, false), 5u);
  EXPECT_EQ(msiUserInterfaceLevel(3, false), 3u);
  std::string line = msiUninstallLine(u"C:\\Prog 1%\\Pakete\\Grün.msi", 2);
  EXPECT_EQ(line.substr(line.size() - 4), ",2\r\n");
  // The line ends in CR LF, and the reader gets it without those two bytes. The percent sign and
  // the umlaut in the path come back unchanged.
  std::optional<MsiRemoval> read = readMsiLine(line.substr(0, line.size() - 2), cp1252ToUtf16);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->package, u"C:\\Prog 1%\\Pakete\\Grün.msi");
  EXPECT_EQ(read->uiLevel, 2);
}

TEST(ControlPanelApplets, NameFallsBackToTheFileAndTheCommandQuotesTheTarget) {
  EXPECT_EQ(appletName(u"Tool", u"C:\\P\\tool.cpl"), u"Tool");
  EXPECT_EQ(appletName(u"", u"C:\\P\\tool.cpl"), u"tool.cpl");
  // With neither a name nor a file there is nothing to show, so the result is nullopt.
  EXPECT_EQ(appletName(u"", u""), std::nullopt);
  // The target is quoted even without arguments; arguments follow after one blank, unquoted.
  EXPECT_EQ(appletOpenCommand(u"C:\\P Q\\tool.cpl", u""), u"\"C:\\P Q\\tool.cpl\"");
  EXPECT_EQ(appletOpenCommand(u"C:\\P Q\\tool.cpl", u"-page 2"), u"\"C:\\P Q\\tool.cpl\" -page 2");
}

}  // namespace
}  // namespace tessaron
