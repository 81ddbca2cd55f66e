// The settings stream: every field written and read back, the fields that option bits
// leave out, and one damaged stream per numbered check.
#include <gtest/gtest.h>

#include <functional>

#include "format/corrupt_codes.h"
#include "format/extra_settings.h"
#include "format/project_defaults.h"
#include "format/settings_stream.h"
#include "format/stream_codec.h"
#include "format_fixtures.h"

namespace tessaron {
namespace {

InstallProject roundTrip(const InstallProject& project) {
  return readSettingsStream(writeSettingsStream(project));
}

// Validation runs first and must return an empty string, so a failure further down is a fault in
// the stream itself and not in the fixture.
TEST(FormatSettings, EveryFieldReadsBackEqual) {
  InstallProject project = fixtures::fullProject();
  ASSERT_EQ(validateSettings(project), "");
  InstallProject back = roundTrip(project);
  // Copying this one field before the whole-object comparison keeps the operator == check from
  // failing on a value the stream never had a chance to restore.
  back.productFlags2 = project.productFlags2;  // lives in the header, not in the stream
  EXPECT_TRUE(back == project);
  // A few fields spelled out, so that a failure says where.
  EXPECT_EQ(back.displayName, project.displayName);
  EXPECT_EQ(back.uninstallerFileTime, project.uninstallerFileTime);
  EXPECT_EQ(back.backgroundBitmap, project.backgroundBitmap);
  // A literal is expected here, not the source project's value, so this also catches a reader that
  // stores the field but loses or shifts its number.
  EXPECT_EQ(back.bitmapTpi, 7);
  EXPECT_EQ(back.unsettledTexts43, project.unsettledTexts43);
  EXPECT_EQ(back.uninstallerIcon, project.uninstallerIcon);
  EXPECT_TRUE(back.extra == project.extra);
  EXPECT_TRUE(back.messages == project.messages);
}

TEST(FormatSettings, FieldsLeftOutByTheirSwitchesAreNotStored) {
  InstallProject project = fixtures::fullProject();
  project.productFlags = 0;  // no 0x4 (uninstaller icon), no 0x10000 (texts 43a-c)
  project.backgroundBitmap.clear();
  project.copyrightPos = 0;
  // Each cleared switch or emptied field makes the writer skip its bytes, and the reader must then
  // fill the defaults checked below instead of reading the neighbouring data as these fields.
  InstallProject back = roundTrip(project);
  EXPECT_TRUE(back.uninstallerIcon.empty());
  EXPECT_EQ(back.unsettledTexts43, (std::array<std::u16string, 3>{}));
  EXPECT_EQ(back.bitmapTpi, -1);  // only stored with a bitmap
  EXPECT_EQ(back.copyrightText, u"");
  EXPECT_EQ(back.copyrightSize, 0.0);
  // And what follows them is still read from the right place.
  EXPECT_EQ(back.messages.texts, project.messages.texts);
  EXPECT_EQ(back.autoCloseRules, project.autoCloseRules);
}

TEST(FormatSettings, ListsEndedByTheirEndRecordAreEmptyWhenOnlyItIsThere) {
  InstallProject project = fixtures::minimalProject();
  // The minimal project has no deletions and no auto-close rules, so each list holds only its end
  // record, and that record must not come back as an entry.
  InstallProject back = roundTrip(project);
  EXPECT_TRUE(back.conditionalDeletions.empty());
  EXPECT_TRUE(back.autoCloseRules.empty());
}

TEST(FormatSettings, EachNumberedCheckRejectsItsDamage) {
  struct Case {
    const char* what;
    std::function<void(InstallProject&)> damage;
    CorruptCode code;
  };
  // Each value sits one step past a limit that LimitsThemselvesAreAccepted accepts. In "no
  // language" the message table keeps one row sized to zero languages, so the language check is
  // the one expected to fire.
  const Case cases[] = {
      {"status delay 10000", [](InstallProject& p) { p.statusMessageDelay = 10000; }, CorruptCode::StatusDelayTooLarge},
      {"bitmap size 101", [](InstallProject& p) { p.bitmapSize = 101; }, CorruptCode::PercentageOutOfRange},
      {"bitmap size -1", [](InstallProject& p) { p.bitmapSize = -1; }, CorruptCode::PercentageOutOfRange},
      {"21 licence texts", [](InstallProject& p) { p.licenceTexts.resize(21); }, CorruptCode::LicenceCountOutOfRange},
      {"21 readme texts", [](InstallProject& p) { p.readmeTexts.resize(21); }, CorruptCode::ReadmeCountOutOfRange},
      {"1001 deletions", [](InstallProject& p) { p.conditionalDeletions.resize(1001); }, CorruptCode::ConditionalDeleteListTooLong},
      {"1001 associations", [](InstallProject& p) { p.fileAssociations.resize(1001); }, CorruptCode::AssociationCountOutOfRange},
      {"1001 shortcuts", [](InstallProject& p) { p.shortcuts.resize(1001); }, CorruptCode::ShortcutCountOutOfRange},
      {"1001 values", [](InstallProject& p) { p.registrationValues.resize(1001); }, CorruptCode::RegistrationValueCountOutOfRange},
      {"1001 auto-close rules", [](InstallProject& p) { p.autoCloseRules.resize(1001); }, CorruptCode::AutoCloseListTooLong},
      {"no language", [](InstallProject& p) { p.languages.clear(); p.messages.texts = {{}}; }, CorruptCode::LanguageCountOutOfRange},
      {"201 languages", [](InstallProject& p) { p.languages.resize(201); for (auto& row : p.messages.texts) row.resize(201); }, CorruptCode::LanguageCountOutOfRange},
      {"no message", [](InstallProject& p) { p.messages.texts.clear(); }, CorruptCode::MessageCountOutOfRange},
      {"10001 messages", [](InstallProject& p) { p.messages.texts.assign(10001, {u""}); }, CorruptCode::MessageCountOutOfRange},
  };
  for (const Case& c : cases) {
    // A fresh project for each case keeps one case's damage from leaking into the next.
    InstallProject project = fixtures::minimalProject();
    c.damage(project);
    try {
      readSettingsStream(writeSettingsStream(project));
      // This is reached only when the reader returns normally.
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const CorruptInstaller& corrupt) {
      // A CorruptInstaller with another code still fails and names the case. An exception of any
      // other type is not caught here and fails the whole test.
      EXPECT_EQ(corrupt.code(), c.code) << c.what;
    }
    // The writer-side validateSettings must reject the same damage, so both sides enforce the same
    // limits.
    EXPECT_NE(validateSettings(project), "") << c.what << " passed the writer's validation";
  }
}

TEST(FormatSettings, LimitsThemselvesAreAccepted) {
  // Every value below is set exactly to its limit, one step short of the matching damage case.
  InstallProject project = fixtures::minimalProject();
  project.statusMessageDelay = 9999;
  project.bitmapSize = 100;
  project.licenceTexts.resize(20);
  project.readmeTexts.resize(20);
  project.conditionalDeletions.resize(1000);
  project.autoCloseRules.resize(1000);
  project.registrationValues.assign(1000, RegistrationValue{"v", 4, u"1"});
  project.languages.resize(200);
  // The three message rows each get 200 language columns, matching the 200 languages set just
  // above.
  project.messages.texts.assign(3, std::vector<std::u16string>(200));
  EXPECT_EQ(validateSettings(project), "");
  // At the limits the whole project must also survive the round trip unchanged.
  EXPECT_TRUE(roundTrip(project) == project);
}

TEST(FormatSettings, TruncatedStreamsAndAMissingEndMarkAreCaught) {
  std::vector<uint8_t> stream = writeSettingsStream(fixtures::fullProject());
  std::vector<uint8_t> badMark = stream;
  // Flipping the top bit of the final byte leaves the stream's length intact and damages only the
  // end mark. The inner catch checks the code and rethrows, so EXPECT_THROW still sees the
  // exception type.
  badMark.back() ^= 0x80;
  EXPECT_THROW(
      {
        try {
          readSettingsStream(badMark);
        } catch (const CorruptInstaller& corrupt) {
          EXPECT_EQ(corrupt.code(), CorruptCode::MissingEndMark);
          throw;
        }
      },
      CorruptInstaller);
  // Every truncation ends in one of the numbered checks, never in a read fault.
  for (size_t length = 0; length < stream.size(); length += 7) {
    std::vector<uint8_t> cut(stream.begin(), stream.begin() + length);
    EXPECT_THROW(readSettingsStream(cut), CorruptInstaller) << length;
  }
}

TEST(FormatSettings, AVarText255BytesLongRoundTripsInsideTheStream) {
  InstallProject project = fixtures::minimalProject();
  // 255 bytes is the shortest length that needs the six-byte VarText form, so the reader must
  // handle the escape mid-stream.
  project.startSound.assign(255, 0xAB);
  project.publisher = std::u16string(255, u'p');  // 510 bytes: low byte FE
  InstallProject back = roundTrip(project);
  EXPECT_EQ(back.startSound, project.startSound);
  EXPECT_EQ(back.publisher, project.publisher);
}

TEST(FormatExtraSettings, DefaultsAreStoredAsNothingAndUnknownTagsAreSkipped) {
  EXPECT_EQ(writeExtraSettings(ExtraSettings()), "");
  // An empty field and input that is not a tagged list both give the defaults rather than an
  // error.
  EXPECT_TRUE(readExtraSettings("") == ExtraSettings());
  EXPECT_TRUE(readExtraSettings("not a tagged list") == ExtraSettings());

  ExtraSettings settings;
  // Two fields are moved off their defaults, so the written field is not empty.
  settings.taskbarPinCommand = u"\"%InstallDir%\\w.exe\" -x";
  settings.showProgressDialog = false;
  std::string field = writeExtraSettings(settings);
  // A tag from a later version, between two known ones.
  StreamWriter later;
  // The entry is a u16 tag, a u32 length and that many raw bytes. The reader must use the length
  // to skip the 3 unknown bytes.
  later.u16(999);
  later.u32(3);
  later.raw("new", 3);
  std::vector<uint8_t> laterBytes = later.take();
  field.insert(4, std::string(laterBytes.begin(), laterBytes.end()));
  EXPECT_TRUE(readExtraSettings(field) == settings);

  // An entry that runs past the end keeps what was read before it.
  std::string cut = field.substr(0, field.size() - 1);
  ExtraSettings partial = readExtraSettings(cut);
  EXPECT_EQ(partial.taskbarPinCommand, settings.taskbarPinCommand);
}

TEST(FormatProjectDefaults, ProductNameFillsTheEmptyNamesAndSilentForcesTheOptionWords) {
  InstallProject project = fixtures::minimalProject();
  // combineOptionWords packs two option words into productFlags, and firstOptionWord and
  // secondOptionWord split them apart again below.
  project.productFlags = combineOptionWords(0x80 | 0x80000000u, 0x4 | kSecondDesktopFolderDefaultsToProduct);
  applyProjectDefaults(project, u"Override", true);
  EXPECT_EQ(project.displayName, u"Override");
  EXPECT_EQ(project.productDescription, u"Override");
  EXPECT_EQ(project.sharedPath, u"Override");  // no publisher either
  EXPECT_EQ(project.productStartMenu, u"Override");
  EXPECT_EQ(project.defaultInstallDir, u"Override");
  EXPECT_EQ(project.uninstallName, u"Override");
  // The desktop folder is filled here because kSecondDesktopFolderDefaultsToProduct is set.
  EXPECT_EQ(project.desktopFolder, u"Override");
  // With silent set, the input bits of the first word are not kept, and the word is replaced by a
  // fixed set. In the second word 0x4 gives way to 0x800, while
  // kSecondDesktopFolderDefaultsToProduct survives.
  EXPECT_EQ(project.firstOptionWord(), 0x200000u | 0x400000u | 0x10000000u | 0x20000000u);
  EXPECT_EQ(project.secondOptionWord(), 0x800u | kSecondDesktopFolderDefaultsToProduct);

  InstallProject withPublisher = fixtures::minimalProject();
  withPublisher.publisher = u"Acme";
  // With an empty product name and silent off, names fall back to the project's own values, and
  // sharedPath takes the publisher. The minimal project's own flags leave the desktop folder
  // empty.
  applyProjectDefaults(withPublisher, u"", false);
  EXPECT_EQ(withPublisher.displayName, u"Tiny");
  EXPECT_EQ(withPublisher.sharedPath, u"Acme");
  EXPECT_EQ(withPublisher.desktopFolder, u"");
}

TEST(FormatProjectDefaults, RunModeAndInitialLanguage) {
  // Modes 0 and 1 give automatic mode here, mode 2 only under silent, and mode 7 not at all.
  EXPECT_TRUE(automaticModeAfterRunMode(1, false, false));
  EXPECT_FALSE(automaticModeAfterRunMode(2, true, false));
  EXPECT_TRUE(automaticModeAfterRunMode(2, true, true));  // silent keeps it on
  EXPECT_TRUE(automaticModeAfterRunMode(0, true, false));
  EXPECT_FALSE(automaticModeAfterRunMode(7, false, false));
  // English is chosen when it is present, otherwise index 0.
  EXPECT_EQ(initialLanguageIndex({u"Deutsch", u"English"}), 1u);
  EXPECT_EQ(initialLanguageIndex({u"Deutsch", u"Fran\u00e7ais"}), 0u);
  EXPECT_EQ(initialLanguageIndex({u"english"}), 0u);  // the name must match exactly
}

}  // namespace
}  // namespace tessaron
