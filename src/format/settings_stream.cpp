#include "format/settings_stream.h"

#include "format/corrupt_codes.h"
#include "format/extra_settings.h"
#include "format/stream_codec.h"

namespace tessaron {
namespace {

// Copies the bytes of a std::string into a Bytes buffer, for fields that are stored as raw data.
Bytes toBytes(const std::string& data) { return Bytes(data.begin(), data.end()); }

// Throws CorruptInstaller with `code` when a value read breaks its range, so the read stops at the
// first bad field.
void check(bool ok, CorruptCode code) {
  if (!ok) throw CorruptInstaller(code);
}

// Reads six signed 32-bit values, year first and second last; writeTime emits them in the same
// order.
StoredTime readTime(StreamCursor& in) {
  StoredTime t;
  t.year = in.i32();
  t.month = in.i32();
  t.day = in.i32();
  t.hour = in.i32();
  t.minute = in.i32();
  t.second = in.i32();
  return t;
}

void writeTime(StreamWriter& out, const StoredTime& t) {
  for (int32_t v : {t.year, t.month, t.day, t.hour, t.minute, t.second}) out.i32(v);
}

// Reads a 32-bit count and checks it against 0..kMaxLicenceOrReadmeTexts before reading any text,
// then reads that many text32 texts; a negative or too-large count throws `code`.
std::vector<std::string> readTextList(StreamCursor& in, CorruptCode code) {
  int32_t count = in.i32();
  check(count >= 0 && count <= kMaxLicenceOrReadmeTexts, code);
  std::vector<std::string> texts;
  for (int32_t i = 0; i < count; ++i) texts.push_back(in.text32());
  return texts;
}

void writeTextList(StreamWriter& out, const std::vector<std::string>& texts) {
  out.i32(static_cast<int32_t>(texts.size()));
  for (const std::string& text : texts) out.text32(text);
}

// Reads and checks the count of a counted list (60, 61, 63), so the loops that follow never run on
// a negative or oversized count.
int32_t readListCount(StreamCursor& in, CorruptCode code) {
  int32_t count = in.i32();
  check(count >= 0 && count <= kMaxListItems, code);
  return count;
}

// The unsettled texts come first, then the nine links in a fixed order that writeNotificationTexts
// repeats exactly.
void readNotificationTexts(StreamCursor& in, NotificationTexts& n) {
  for (std::u16string& text : n.unsettled) text = in.varText();
  for (std::u16string* text : {&n.startUrl, &n.beginUrl, &n.finishUrl, &n.upgradeFinishUrl,
                               &n.downgradeFinishUrl, &n.existingFinishUrl, &n.notifyUrl,
                               &n.greetingLink, &n.cancelUrl}) {
    *text = in.varText();
  }
}

void writeNotificationTexts(StreamWriter& out, const NotificationTexts& n) {
  for (const std::u16string& text : n.unsettled) out.varText(text);
  for (const std::u16string* text : {&n.startUrl, &n.beginUrl, &n.finishUrl, &n.upgradeFinishUrl,
                                     &n.downgradeFinishUrl, &n.existingFinishUrl, &n.notifyUrl,
                                     &n.greetingLink, &n.cancelUrl}) {
    out.varText(*text);
  }
}

}  // namespace

// Range checks run as each field is read, so the first bad value throws and nothing after it is
// read.
InstallProject readSettingsStream(const std::vector<uint8_t>& stream) {
  StreamCursor in(stream);
  InstallProject p;
  // Both option words are read here, and `first` is kept raw because fields 43 and 58 depend on
  // its bits rather than on the combined flags.
  uint32_t first = in.u32();
  uint32_t second = in.u32();
  p.productFlags = combineOptionWords(first, second);                    // 1
  p.runMode = in.u8();                                                   // 2
  p.taskbarText = in.varText();                                          // 3
  p.uninstallerText = in.varText();                                      // 4
  p.titleSize = in.f64();                                                // 5
  in.fixed(p.dialogFontInfo.data(), p.dialogFontInfo.size());            // 6
  p.statusMessageDelay = in.u16();                                       // 7
  // The check runs straight after the read, as every range check here does, so the CorruptCode
  // points at this field.
  check(p.statusMessageDelay <= kMaxStatusMessageDelay, CorruptCode::StatusDelayTooLarge);
  p.shortcutMode = in.u8();                                              // 8
  p.uninstallerFileTime = readTime(in);                                  // 9
  p.publisher = in.varText();                                            // 10
  p.displayName = in.varText();                                          // 11
  p.productDescription = in.varText();                                   // 12
  p.bitness = in.u8();                                                   // 13
  p.sharedFolderBase = in.u8();                                          // 14
  p.sharedPath = in.varText();                                           // 15
  p.portableSharedPath = in.varText();                                   // 16
  p.productStartMenu = in.varText();                                     // 17
  p.displayVersion = in.varText();                                       // 18
  p.defaultInstallDir = in.varText();                                    // 19
  p.productRegistry = in.varText();                                      // 20
  p.finalPageText = in.text32();                                         // 21
  p.registryMergeText = in.varText();                                    // 22
  p.bitmapSize = in.i32();                                               // 23
  // The bitmap size must be 0 to kMaxBitmapSize; any value outside that range throws
  // PercentageOutOfRange.
  check(p.bitmapSize >= 0 && p.bitmapSize <= kMaxBitmapSize, CorruptCode::PercentageOutOfRange);
  p.stretchMode = in.i32();                                              // 24
  p.linkText = in.text16();                                              // 25
  p.licenceTexts = readTextList(in, CorruptCode::LicenceCountOutOfRange);  // 26
  p.readmeTexts = readTextList(in, CorruptCode::ReadmeCountOutOfRange);    // 27
  p.uninstallSubdir = in.varText();                                      // 28
  p.unsettledText29 = in.zText();                                        // 29
  p.uninstallName = in.varText();                                        // 30
  p.alternateRegistrationKey = in.zText();                               // 31
  p.wizardDialogText = in.varText();                                     // 32
  p.unsettledValue33 = in.u32();                                         // 33
  p.unsettledValue34 = in.u8();                                          // 34
  p.titleColor = in.u32();                                               // 35
  p.titleShadow = in.u8();                                               // 36
  p.titlePosition = in.u8();                                             // 37
  p.titleFont = in.text16();                                             // 38
  p.topColor = in.u32();                                                 // 39
  p.bottomColor = in.u32();                                              // 40
  // Field 41 is a length, followed by that many bitmap bytes and a 32-bit value only when the
  // length is positive; zero or a negative length means there is no bitmap.
  int32_t bitmapLength = in.i32();                                       // 41
  // -1 marks that no bitmap value was stored, and it stays when the length is 0 or less.
  p.bitmapTpi = -1;
  if (bitmapLength > 0) {
    p.backgroundBitmap = toBytes(in.bytes(static_cast<size_t>(bitmapLength)));
    p.bitmapTpi = in.i32();
  }
  p.copyrightPos = in.u8();                                              // 42
  if (p.copyrightPos != 0) {
    p.copyrightColor = in.u32();
    p.copyrightSize = in.f64();
    p.copyrightText = in.varText();
    p.copyrightFont = in.varText();
  }
  // These texts are present only when the first option word has kFirstExtraTexts43, and the
  // array's fixed size sets how many are read.
  if (first & kFirstExtraTexts43) {                                      // 43a-c
    for (std::u16string& text : p.unsettledTexts43) text = in.varText();
  }
  p.startSound = toBytes(in.varTextBytes());                             // 44
  p.desktopFolder = in.varText();                                        // 45
  // Field 46 is a text32 blob that readExtraSettings parses into a structure of its own.
  p.extra = readExtraSettings(in.text32());                              // 46
  for (std::u16string* batch : {&p.preInstallBatch, &p.postInstallBatch, &p.installExitBatch,
                                &p.uninstallBatch1, &p.uninstallBatch2, &p.upgradeBatch,
                                &p.reinstallBatch}) {                    // 47
    *batch = in.varText();
  }
  // The reserved bytes are skipped unread; the writer fills them with zeros.
  in.skip(kReservedField48Size);                                         // 48
  p.excludedSystems = in.i32();                                          // 49
  p.payloadInFile = in.u8();                                             // 50
  readNotificationTexts(in, p.notification);                             // 51
  p.unsettledText52 = in.zText();                                        // 52
  p.noDowngradeBelow = in.text8();                                       // 53
  p.installPassword = in.varText();                                      // 54
  p.mustUninstallBelow = in.varText();                                   // 55
  // Field 55 holds two texts, mustUninstallBelow and then unsettledText55.
  p.unsettledText55 = in.varText();
  p.addToPathSubfolder = in.varText();                                   // 56
  for (int32_t& option : p.uiOptions) option = in.i32();                 // 57
  // The uninstaller icon is stored only when kFirstCreateUninstaller is set.
  if (first & kFirstCreateUninstaller) p.uninstallerIcon = toBytes(in.text32());  // 58

  // This list is ended by kConditionalDeletionEnd in the pattern position, not by a count, and the
  // end pattern has no further fields after it.
  for (;;) {                                                             // 59
    ConditionalDeletion deletion;
    deletion.pattern = in.zText();
    if (deletion.pattern == kConditionalDeletionEnd) break;
    // The check runs before the entry is added, so at most kMaxListItems entries are read and the
    // next pattern that is not the end throws ConditionalDeleteListTooLong.
    check(p.conditionalDeletions.size() < size_t(kMaxListItems), CorruptCode::ConditionalDeleteListTooLong);
    deletion.kind = in.u8();
    deletion.text = in.zText();
    deletion.phaseFlags = in.u8();
    p.conditionalDeletions.push_back(std::move(deletion));
  }

  // A counted list: each association is a u32 mode, six zText texts, a zWide language and a zText
  // icon, in the order the writer uses.
  int32_t associations = readListCount(in, CorruptCode::AssociationCountOutOfRange);  // 60
  for (int32_t i = 0; i < associations; ++i) {
    FileAssociation a;
    a.mode = in.u32();
    a.extension = in.zText();
    a.progId = in.zText();
    a.description = in.zText();
    a.verbs = in.zText();
    a.verbLabel = in.zText();
    a.command = in.zText();
    a.language = in.zWide();
    a.icon = in.zText();
    p.fileAssociations.push_back(std::move(a));
  }

  // Each shortcut mixes varText, zText and u8 fields, and their order must match the writer's loop
  // field for field.
  int32_t shortcuts = readListCount(in, CorruptCode::ShortcutCountOutOfRange);  // 61
  for (int32_t i = 0; i < shortcuts; ++i) {
    ShortcutItem s;
    s.target = in.varText();
    s.caption = in.varText();
    s.icon = in.varText();
    s.arguments = in.varText();
    s.workingDir = in.zText();
    s.desktop = in.u8();
    s.startMenu = in.u8();
    s.startup = in.u8();
    s.folder = in.zText();
    s.kept = in.u8();
    s.expandTarget = in.u8();
    p.shortcuts.push_back(std::move(s));
  }

  // Both arrays have fixed sizes, so no count is stored for them.
  for (std::u16string& text : p.unsettledTexts62) text = in.varText();  // 62
  for (std::u16string& text : p.unsettledWideTexts62) text = in.zWide();

  int32_t values = readListCount(in, CorruptCode::RegistrationValueCountOutOfRange);  // 63
  for (int32_t i = 0; i < values; ++i) {
    RegistrationValue v;
    v.name = in.zText();
    v.kind = in.u8();
    v.text = in.varText();
    p.registrationValues.push_back(std::move(v));
  }

  p.supportOffer = in.text16();                                          // 64
  p.productIcon = toBytes(in.text32());                                  // 65

  // This list is ended by kAutoCloseEnd as the window class, with the same limit on its length as
  // field 59.
  for (;;) {                                                             // 66
    AutoCloseRule rule;
    rule.windowClass = in.zText();
    if (rule.windowClass == kAutoCloseEnd) break;
    check(p.autoCloseRules.size() < size_t(kMaxListItems), CorruptCode::AutoCloseListTooLong);
    rule.windowTitle = in.zText();
    rule.programName = in.zText();
    rule.closeMethod = in.u8();
    rule.unsettled = in.u8();
    p.autoCloseRules.push_back(std::move(rule));
  }

  // The count is a single byte and is checked against kMinLanguages..kMaxLanguages; it is kept in
  // `languages` because each message row below has that many texts.
  int languages = in.u8();                                               // 67
  check(languages >= kMinLanguages && languages <= kMaxLanguages, CorruptCode::LanguageCountOutOfRange);
  for (int i = 0; i < languages; ++i) p.languages.push_back(in.zWide());

  // Messages are stored row by row, and each row holds one zWide text for every language counted
  // in field 67.
  int32_t messages = in.i32();                                           // 68
  check(messages >= 1 && messages <= kMaxMessages, CorruptCode::MessageCountOutOfRange);
  // resize creates empty rows that the loop fills, and reserve keeps each row from growing again
  // as it is filled.
  p.messages.texts.resize(static_cast<size_t>(messages));
  for (std::vector<std::u16string>& row : p.messages.texts) {
    row.reserve(static_cast<size_t>(languages));
    for (int i = 0; i < languages; ++i) row.push_back(in.zWide());
  }

  // The end mark closes the stream, and any other value throws MissingEndMark.
  check(in.u32() == kSettingsEndMark, CorruptCode::MissingEndMark);      // 69
  return p;
}

// Writes every field in the reader's order and checks nothing itself. Its casts of sizes to
// int32_t and uint8_t stay within range only for a project that validateSettings accepts.
std::vector<uint8_t> writeSettingsStream(const InstallProject& p) {
  StreamWriter out;
  // The first option word is computed once, and that same value decides whether fields 43 and 58
  // are written, just as `first` does on reading.
  const uint32_t first = p.firstOptionWord();
  out.u32(first);                                                        // 1
  out.u32(p.secondOptionWord());
  out.u8(p.runMode);                                                     // 2
  out.varText(p.taskbarText);                                            // 3
  out.varText(p.uninstallerText);                                        // 4
  out.f64(p.titleSize);                                                  // 5
  out.raw(p.dialogFontInfo.data(), p.dialogFontInfo.size());             // 6
  out.u16(p.statusMessageDelay);                                         // 7
  out.u8(p.shortcutMode);                                                // 8
  writeTime(out, p.uninstallerFileTime);                                 // 9
  out.varText(p.publisher);                                              // 10
  out.varText(p.displayName);                                            // 11
  out.varText(p.productDescription);                                     // 12
  out.u8(p.bitness);                                                     // 13
  out.u8(p.sharedFolderBase);                                            // 14
  out.varText(p.sharedPath);                                             // 15
  out.varText(p.portableSharedPath);                                     // 16
  out.varText(p.productStartMenu);                                       // 17
  out.varText(p.displayVersion);                                         // 18
  out.varText(p.defaultInstallDir);                                      // 19
  out.varText(p.productRegistry);                                        // 20
  out.text32(p.finalPageText);                                           // 21
  out.varText(p.registryMergeText);                                      // 22
  out.i32(p.bitmapSize);                                                 // 23
  out.i32(p.stretchMode);                                                // 24
  out.text16(p.linkText);                                                // 25
  writeTextList(out, p.licenceTexts);                                    // 26
  writeTextList(out, p.readmeTexts);                                     // 27
  out.varText(p.uninstallSubdir);                                        // 28
  out.zText(p.unsettledText29);                                          // 29
  out.varText(p.uninstallName);                                          // 30
  out.zText(p.alternateRegistrationKey);                                 // 31
  out.varText(p.wizardDialogText);                                       // 32
  out.u32(p.unsettledValue33);                                           // 33
  out.u8(p.unsettledValue34);                                            // 34
  out.u32(p.titleColor);                                                 // 35
  out.u8(p.titleShadow);                                                 // 36
  out.u8(p.titlePosition);                                               // 37
  out.text16(p.titleFont);                                               // 38
  out.u32(p.topColor);                                                   // 39
  out.u32(p.bottomColor);                                                // 40
  // The bitmap's size is written as its length, and the 32-bit value follows only for a non-empty
  // bitmap, matching the reader's test for a positive length.
  out.i32(static_cast<int32_t>(p.backgroundBitmap.size()));              // 41
  if (!p.backgroundBitmap.empty()) {
    out.raw(p.backgroundBitmap.data(), p.backgroundBitmap.size());
    out.i32(p.bitmapTpi);
  }
  out.u8(p.copyrightPos);                                                // 42
  // These are the same four fields, in the same order, that the reader takes when the position is
  // not zero.
  if (p.copyrightPos != 0) {
    out.u32(p.copyrightColor);
    out.f64(p.copyrightSize);
    out.varText(p.copyrightText);
    out.varText(p.copyrightFont);
  }
  if (first & kFirstExtraTexts43) {                                      // 43a-c
    for (const std::u16string& text : p.unsettledTexts43) out.varText(text);
  }
  out.varTextBytes(p.startSound);                                        // 44
  out.varText(p.desktopFolder);                                          // 45
  out.text32(writeExtraSettings(p.extra));                               // 46
  for (const std::u16string* batch : {&p.preInstallBatch, &p.postInstallBatch, &p.installExitBatch,
                                      &p.uninstallBatch1, &p.uninstallBatch2, &p.upgradeBatch,
                                      &p.reinstallBatch}) {              // 47
    out.varText(*batch);
  }
  // These zeros fill the reserved bytes that the reader skips.
  out.zeros(kReservedField48Size);                                       // 48
  out.i32(p.excludedSystems);                                            // 49
  out.u8(p.payloadInFile);                                               // 50
  writeNotificationTexts(out, p.notification);                           // 51
  out.zText(p.unsettledText52);                                          // 52
  out.text8(p.noDowngradeBelow);                                         // 53
  out.varText(p.installPassword);                                        // 54
  out.varText(p.mustUninstallBelow);                                     // 55
  out.varText(p.unsettledText55);
  out.varText(p.addToPathSubfolder);                                     // 56
  for (int32_t option : p.uiOptions) out.i32(option);                    // 57
  if (first & kFirstCreateUninstaller) out.text32(p.uninstallerIcon);    // 58

  // The entries are written with no count, followed by the end pattern. An entry whose pattern
  // equals that end pattern would stop the reader early, which is why validateSettings refuses
  // one.
  for (const ConditionalDeletion& d : p.conditionalDeletions) {          // 59
    out.zText(d.pattern);
    out.u8(d.kind);
    out.zText(d.text);
    out.u8(d.phaseFlags);
  }
  out.zText(kConditionalDeletionEnd);

  out.i32(static_cast<int32_t>(p.fileAssociations.size()));              // 60
  for (const FileAssociation& a : p.fileAssociations) {
    out.u32(a.mode);
    for (const std::string* text : {&a.extension, &a.progId, &a.description, &a.verbs,
                                    &a.verbLabel, &a.command}) {
      out.zText(*text);
    }
    out.zWide(a.language);
    out.zText(a.icon);
  }

  out.i32(static_cast<int32_t>(p.shortcuts.size()));                     // 61
  for (const ShortcutItem& s : p.shortcuts) {
    out.varText(s.target);
    out.varText(s.caption);
    out.varText(s.icon);
    out.varText(s.arguments);
    out.zText(s.workingDir);
    out.u8(s.desktop);
    out.u8(s.startMenu);
    out.u8(s.startup);
    out.zText(s.folder);
    out.u8(s.kept);
    out.u8(s.expandTarget);
  }

  for (const std::u16string& text : p.unsettledTexts62) out.varText(text);  // 62
  for (const std::u16string& text : p.unsettledWideTexts62) out.zWide(text);

  out.i32(static_cast<int32_t>(p.registrationValues.size()));            // 63
  for (const RegistrationValue& v : p.registrationValues) {
    out.zText(v.name);
    out.u8(v.kind);
    out.varText(v.text);
  }

  out.text16(p.supportOffer);                                            // 64
  out.text32(p.productIcon);                                             // 65

  // As with field 59, the entries are followed by the end class, which validateSettings keeps out
  // of the entries themselves.
  for (const AutoCloseRule& rule : p.autoCloseRules) {                   // 66
    out.zText(rule.windowClass);
    out.zText(rule.windowTitle);
    out.zText(rule.programName);
    out.u8(rule.closeMethod);
    out.u8(rule.unsettled);
  }
  out.zText(kAutoCloseEnd);

  // The cast keeps only the low 8 bits, so the count read back matches only while validateSettings
  // holds the number of languages within kMinLanguages..kMaxLanguages.
  out.u8(static_cast<uint8_t>(p.languages.size()));                      // 67
  for (const std::u16string& language : p.languages) out.zWide(language);

  out.i32(static_cast<int32_t>(p.messages.texts.size()));                // 68
  // Rows are written without their length, and the reader takes each row's length from the
  // language count, so every row must have exactly one text per language.
  for (const std::vector<std::u16string>& row : p.messages.texts) {
    for (const std::u16string& text : row) out.zWide(text);
  }

  out.u32(kSettingsEndMark);                                             // 69
  return out.take();
}

namespace {

bool hasNul(const std::string& text) { return text.find('\0') != std::string::npos; }
bool hasNul(const std::u16string& text) { return text.find(u'\0') != std::u16string::npos; }
// The limit is in bytes, and the u16string overload counts two bytes per code unit, so a
// 10-character text counts as 20 bytes.
bool fitsVarText(size_t bytes) { return bytes <= kMaxVarTextLength; }
bool fitsVarText(const std::u16string& text) { return fitsVarText(text.size() * 2); }

}  // namespace

// Returns the first problem found, in checking order, as a sentence, or an empty string when the
// project breaks none of the limits.
std::string validateSettings(const InstallProject& p) {
  if (p.statusMessageDelay > kMaxStatusMessageDelay) return "the status message delay is above 9999 ms";
  if (p.bitmapSize < 0 || p.bitmapSize > kMaxBitmapSize) return "the bitmap size is not a percentage (0 to 100)";
  if (p.licenceTexts.size() > size_t(kMaxLicenceOrReadmeTexts)) return "more than 20 licence texts";
  if (p.readmeTexts.size() > size_t(kMaxLicenceOrReadmeTexts)) return "more than 20 readme texts";
  // The three fields the writer puts out with text16 are held to 65535 bytes, and the single text8
  // field below is held to 255.
  for (const std::string* text : {&p.linkText, &p.titleFont, &p.supportOffer}) {
    if (text->size() > 0xFFFF) return "a link, title-font or support-offer text is longer than 65535 bytes";
  }
  if (p.noDowngradeBelow.size() > 0xFF) return "the lowest replaceable version is longer than 255 bytes";
  // Every text the writer puts out with zText or zWide is checked for a NUL character, here and in
  // the list checks below.
  for (const std::string* text : {&p.unsettledText29, &p.alternateRegistrationKey, &p.unsettledText52}) {
    if (hasNul(*text)) return "a text holds a NUL character";
  }
  for (const std::u16string* text :
       {&p.taskbarText, &p.uninstallerText, &p.publisher, &p.displayName, &p.productDescription,
        &p.sharedPath, &p.portableSharedPath, &p.productStartMenu, &p.displayVersion,
        &p.defaultInstallDir, &p.productRegistry, &p.registryMergeText, &p.uninstallSubdir,
        &p.uninstallName, &p.wizardDialogText, &p.copyrightText, &p.copyrightFont,
        &p.desktopFolder, &p.preInstallBatch, &p.postInstallBatch, &p.installExitBatch,
        &p.uninstallBatch1, &p.uninstallBatch2, &p.upgradeBatch, &p.reinstallBatch,
        &p.installPassword, &p.mustUninstallBelow, &p.unsettledText55, &p.addToPathSubfolder}) {
    if (!fitsVarText(*text)) return "a text is longer than 1 GiB";
  }
  // The start sound is raw bytes, so its size is compared as it is, not doubled.
  if (!fitsVarText(p.startSound.size())) return "the start sound is larger than 1 GiB";
  if (p.conditionalDeletions.size() > size_t(kMaxListItems)) return "more than 1000 conditional deletions";
  for (const ConditionalDeletion& d : p.conditionalDeletions) {
    // An entry equal to the end pattern would end the list on reading and drop every entry after
    // it.
    if (d.pattern == kConditionalDeletionEnd) return "a conditional deletion uses the list's end pattern";
    if (hasNul(d.pattern) || hasNul(d.text)) return "a conditional deletion holds a NUL character";
  }
  if (p.fileAssociations.size() > size_t(kMaxListItems)) return "more than 1000 file associations";
  for (const FileAssociation& a : p.fileAssociations) {
    for (const std::string* text : {&a.extension, &a.progId, &a.description, &a.verbs, &a.verbLabel,
                                    &a.command, &a.icon}) {
      if (hasNul(*text)) return "a file association holds a NUL character";
    }
    if (hasNul(a.language)) return "a file association holds a NUL character";
  }
  if (p.shortcuts.size() > size_t(kMaxListItems)) return "more than 1000 shortcuts";
  for (const ShortcutItem& s : p.shortcuts) {
    if (hasNul(s.workingDir) || hasNul(s.folder)) return "a shortcut holds a NUL character";
  }
  for (const std::u16string& text : p.unsettledWideTexts62) {
    if (hasNul(text)) return "a text holds a NUL character";
  }
  if (p.registrationValues.size() > size_t(kMaxListItems)) return "more than 1000 registration values";
  for (const RegistrationValue& v : p.registrationValues) {
    // Only kinds 1, 2 and 4 pass here; the reader reads the kind without checking it.
    if (v.kind != 1 && v.kind != 2 && v.kind != 4) return "a registration value has a kind other than 1, 2 or 4";
    if (hasNul(v.name)) return "a registration value name holds a NUL character";
  }
  if (p.autoCloseRules.size() > size_t(kMaxListItems)) return "more than 1000 auto-close rules";
  for (const AutoCloseRule& r : p.autoCloseRules) {
    if (r.windowClass == kAutoCloseEnd) return "an auto-close rule uses the list's end class";
    if (hasNul(r.windowClass) || hasNul(r.windowTitle) || hasNul(r.programName)) {
      return "an auto-close rule holds a NUL character";
    }
  }
  // This matches the reader's check on field 67 and keeps the count within the single byte it is
  // written as.
  if (p.languages.size() < size_t(kMinLanguages) || p.languages.size() > size_t(kMaxLanguages)) {
    return "the number of languages is not 1 to 200";
  }
  for (const std::u16string& language : p.languages) {
    if (hasNul(language)) return "a language name holds a NUL character";
  }
  // At least one message is required, matching the reader's check on field 68.
  if (p.messages.texts.empty() || p.messages.texts.size() > size_t(kMaxMessages)) {
    return "the number of messages is not 1 to 10000";
  }
  for (const std::vector<std::u16string>& row : p.messages.texts) {
    // Each row must have exactly one text per language, because the reader sizes every row from
    // the language count and a mismatch would shift all later texts.
    if (row.size() != p.languages.size()) return "a message does not have one text per language";
    for (const std::u16string& text : row) {
      if (hasNul(text)) return "a message holds a NUL character";
    }
  }
  // An empty string means no limit is broken.
  return {};
}

}  // namespace tessaron
