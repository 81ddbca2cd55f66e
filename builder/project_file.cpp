/*
 * Turns the text of a TOML project file into a ProjectDefinition. parseProjectText parses the
 * document, checks the top-level names, and hands each section to its reader through readSection.
 * Options come first because later readers test option bits already stored in the project. Readers
 * write into the shared definition and report problems through TableReader; any ProjectFileError
 * becomes one failure naming the file, position and key path. loadProjectFile only reads the file
 * and takes its absolute folder, against which relative paths in settings are resolved.
 */
#include "project_file.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <system_error>

#include "format/firewall_lines.h"
#include "option_names.h"
#include "core/path_text.h"
#include "format/product_registry_key.h"
#include "platform/os_description.h"
#include "project_reading.h"

namespace tessaron::builder {
namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxPasswordLength = 64;  // the password field takes no more

void readSection(TableReader& document, const char* name,
                 const std::function<void(TableReader&)>& read) {
  // An absent section is read as an empty table, so its reader still runs and can demand required
  // keys: a project without [product] fails for lacking a name.
  const toml::table* section = document.table(name);
  // Static, so the reader's reference to it stays valid; finish runs only after the reader has
  // taken its keys.
  static const toml::table kEmpty;
  TableReader reader(section ? *section : kEmpty, name);
  read(reader);
  reader.finish();
}

}  // namespace

Result<ProjectDefinition> parseProjectText(std::string_view text, const std::string& displayName,
                                           const fs::path& folder,
                                           const BuildEnvironment& environment) {
  toml::table document;
  try {
    // A syntax error is reported at its line and column with an empty key path, before any section
    // is read.
    document = toml::parse(text, displayName);
  } catch (const toml::parse_error& error) {
    SourceLocation at{static_cast<int>(error.source().begin.line),
                      static_cast<int>(error.source().begin.column)};
    return failure(formatProjectError(displayName, at, "", error.description()));
  }
  ProjectDefinition definition;
  definition.folder = folder;
  definition.fileName = displayName;
  // One ProjectReading serves every section, for settings that load named files or compute times
  // from the environment.
  ProjectReading reading(folder, environment);
  try {
    TableReader top(document, "");
    top.expect({"options", "product", "install", "appearance", "wizard", "finish", "batch",
                "notifications", "build", "signing", "languages", "shortcuts", "associations", "deletions",
                "registration-values", "auto-close", "files"});
    top.finish();
    // Options first: other sections check settings that depend on them.
    readSection(top, "options", [&](TableReader& t) { readOptionsSection(t, definition); });
    readSection(top, "product", [&](TableReader& t) { readProductSection(reading, t, definition); });
    readSection(top, "install", [&](TableReader& t) { readInstallSection(reading, t, definition); });
    readSection(top, "appearance",
                [&](TableReader& t) { readAppearanceSection(reading, t, definition); });
    readSection(top, "wizard", [&](TableReader& t) { readWizardSection(t, definition); });
    readSection(top, "finish", [&](TableReader& t) { readFinishSection(t, definition); });
    readSection(top, "batch", [&](TableReader& t) { readBatchSection(t, definition); });
    readSection(top, "notifications", [&](TableReader& t) { readNotificationsSection(t, definition); });
    readSection(top, "build", [&](TableReader& t) { readBuildSection(t, definition); });
    // [signing] is read only when present, so a project without it leaves definition.signing
    // empty.
    if (top.table("signing")) {
      readSection(top, "signing", [&](TableReader& t) { readSigningSection(reading, t, definition); });
    }
    // Languages, project items and file lists come after the sections and read the top table
    // directly.
    readLanguages(reading, top, definition);
    readProjectItems(top, definition);
    readFileSpecs(reading, top, definition);
  } catch (const ProjectFileError& error) {
    return failure(formatProjectError(displayName, error.location(), error.keyPath(), error.what()));
  }
  return definition;
}

Result<ProjectDefinition> loadProjectFile(const fs::path& path, const std::string& displayName,
                                          const BuildEnvironment& environment) {
  std::error_code error;
  // A missing path, or one that is not a regular file such as a folder, fails here. Binary mode
  // hands line ends to the parser unchanged.
  if (!fs::is_regular_file(path, error)) return failure("project file not found: " + path.string());
  std::ifstream stream(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  if (stream.bad()) return failure("cannot read the project file " + path.string());
  // The folder is the absolute parent, so relative paths resolve against the project file's
  // location rather than the working directory.
  fs::path folder = fs::absolute(path, error).parent_path();
  return parseProjectText(text, displayName, folder, environment);
}

// ---- [product]

void readProductSection(ProjectReading& reading, TableReader& table, ProjectDefinition& definition) {
  InstallProject& project = definition.project;
  std::optional<std::string> name = table.text("name");
  // The next line dereferences name, so this relies on fail not returning.
  if (!name || name->empty()) table.fail("name", "every project needs a product name");
  project.displayName = wideText(*name);
  if (auto v = table.text("company")) project.publisher = wideText(*v);
  if (auto v = table.text("version")) project.displayVersion = wideText(*v);
  if (auto v = table.text("description")) project.productDescription = wideText(*v);
  if (auto v = table.text("registry-key")) {
    project.productRegistry = wideText(*v);
    // The uninstaller deletes this key with all it holds: a vendor key alone would take the
    // vendor's other products with it.
    if (!isBlank(project.productRegistry) && !isProductOwnRegistryKey(project.productRegistry)) {
      table.fail("registry-key", "\"" + *v + "\" names no key of the product's own; the product needs one below "
                                 "the vendor's, as in \"Vendor\\Product\"");
    }
  }
  if (auto v = table.text("uninstall-name")) project.uninstallName = wideText(*v);
  if (auto v = table.text("icon")) project.productIcon = reading.fileBytes(table, "icon", *v);
  if (auto v = table.text("support-offer")) project.supportOffer = cp1252Text(table, "support-offer", *v);
  // any gives 0, 64-bit gives 1, 32-bit gives 2.
  if (auto v = table.noun("bitness").choice<uint8_t>("bitness", {{"any", 0}, {"64-bit", 1}, {"32-bit", 2}})) {
    project.bitness = *v;
  }
  if (auto systems = table.textList("excluded-systems")) {
    static const Choices<uint32_t> kSystems = {
        {"other", kFamilyOther},          {"win32s", kFamilyWin32s},
        {"windows-95", kFamilyWindows95}, {"windows-98", kFamilyWindows98},
        {"windows-me", kFamilyWindowsMe}, {"nt-3", kFamilyNt3},
        {"nt-4", kFamilyNt4},             {"windows-2000", kFamilyWindows2000},
        {"windows-xp", kFamilyWindowsXp}, {"server-2003", kFamilyServer2003},
        {"vista", kFamilyVista},          {"server-2008", kFamilyServer2008},
        {"windows-7", kFamilyWindows7},   {"windows-8", kFamilyWindows8},
        {"server-2012", kFamilyServer2012}, {"windows-10", kFamilyWindows10},
        {"server-2016", kFamilyServer2016}, {"server-2019", kFamilyServer2019},
        {"wine", kFamilyWine}};
    // Each listed word ORs its family bit into the mask, so repeating a word changes nothing. An
    // unknown word fails with every accepted word, in table order.
    uint32_t mask = 0;
    for (const std::string& system : *systems) {
      bool found = false;
      for (const auto& [word, bit] : kSystems) {
        if (system == word) {
          mask |= bit;
          found = true;
        }
      }
      if (!found) {
        std::string expected;
        for (const auto& choice : kSystems) expected += (expected.empty() ? "" : ", ") + std::string(choice.first);
        table.fail("excluded-systems", "unknown system \"" + system + "\"; expected one of " + expected);
      }
    }
    project.excludedSystems = static_cast<int32_t>(mask);
  }
  if (auto v = table.text("password")) {
    project.installPassword = wideText(*v);
    // The limit counts UTF-16 units after conversion: 64 accented letters pass, but 33 characters
    // outside the BMP (two units each) are refused.
    if (project.installPassword.size() > kMaxPasswordLength) {
      table.fail("password", "is longer than the 64 characters the password field accepts");
    }
  }
  if (auto v = table.text("must-uninstall-below")) project.mustUninstallBelow = wideText(*v);
  if (auto v = table.text("no-downgrade-below")) {
    project.noDowngradeBelow = cp1252Text(table, "no-downgrade-below", *v);
  }
}

// ---- [install]

namespace {

// A .reg file as the installer stores it: UTF-16 text. Registry export files are UTF-16LE
// with a byte-order mark or 8-bit; both are accepted (8-bit as UTF-8).
std::u16string registryText(const std::vector<uint8_t>& bytes) {
  // With a UTF-16LE mark, the two mark bytes are skipped and the rest is paired little-endian,
  // dropping an odd trailing byte. Otherwise an optional UTF-8 mark is removed and the text goes
  // through withCrLf before widening.
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += char16_t(bytes[i] | bytes[i + 1] << 8);
    return text;
  }
  std::string_view utf8(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  return wideText(withCrLf(utf8));
}

// The installer stops with a corrupt-installer code on a firewall line without its four
// fields, so such a line is refused here, at its own line of the project file.
void checkFirewallExceptions(TableReader& table, std::string_view key, std::string_view utf8,
                             const std::u16string& stored) {
  // Returns quietly when every line has its fields.
  std::optional<MalformedFirewallLine> bad = findMalformedFirewallLine(stored);
  if (!bad) return;
  const toml::node* node = table.node(key);
  SourceLocation at = table.location(key);
  // A multi-line text drops the line break right after its opening quotes; then its first
  // line is the one below the key.
  if (node) {
    const toml::source_region& region = node->source();
    auto breaks = static_cast<toml::source_index>(std::count(utf8.begin(), utf8.end(), '\n'));
    if (region.end.line - region.begin.line == breaks + 1) ++at.line;
  }
  at.line += static_cast<int>(bad->lineNumber) - 1;
  at.column = 1;
  // The error carries this computed position instead of the key's own.
  throw ProjectFileError(at, table.keyPath(key),
                         "firewall exception line " + std::to_string(bad->lineNumber) + " has " +
                             std::to_string(bad->fieldCount) +
                             " fields; expected 4 separated by \";\" (target;name;protocols;kept)");
}

}  // namespace

void readInstallSection(ProjectReading& reading, TableReader& table, ProjectDefinition& definition) {
  InstallProject& project = definition.project;
  ExtraSettings& extra = project.extra;
  if (auto v = table.text("folder")) project.defaultInstallDir = wideText(*v);
  if (auto v = table.text("start-menu-folder")) project.productStartMenu = wideText(*v);
  if (auto v = table.text("desktop-folder")) project.desktopFolder = wideText(*v);
  if (auto v = table.text("desktop-folder-icon")) {
    extra.desktopFolderIcon = reading.fileBytes(table, "desktop-folder-icon", *v);
  }
  if (auto v = table.noun("value").choice<uint8_t>("shortcuts-for", {{"current-user", 0}, {"all-users", 1}})) {
    project.shortcutMode = *v;
  }
  if (auto v = table.text("uninstall-subfolder")) project.uninstallSubdir = wideText(*v);
  if (auto v = table.text("uninstaller-icon")) {
    // The installer stores the icon only together with the uninstaller.
    if (!(project.firstOptionWord() & kFirstCreateUninstaller)) {
      table.fail("uninstaller-icon", "needs options.create-uninstaller = true");
    }
    project.uninstallerIcon = reading.fileBytes(table, "uninstaller-icon", *v);
  }
  if (auto v = table.text("uninstaller-file-name")) extra.uninstallerFileName = wideText(*v);
  if (auto time = reading.timeSetting(table, "uninstaller-time")) project.uninstallerFileTime = *time;
  if (auto v = table.text("shared-folder")) project.sharedPath = wideText(*v);
  // default, app-data, common-files and common-files-64 map to 0 to 3.
  if (auto v = table.choice<uint8_t>("shared-folder-base", {{"default", 0},
                                                            {"app-data", 1},
                                                            {"common-files", 2},
                                                            {"common-files-64", 3}})) {
    project.sharedFolderBase = *v;
  }
  if (auto v = table.text("portable-shared-folder")) project.portableSharedPath = wideText(*v);
  if (auto v = table.text("path-subfolder")) project.addToPathSubfolder = wideText(*v);
  if (auto v = table.text("alternate-registration-key")) {
    project.alternateRegistrationKey = cp1252Text(table, "alternate-registration-key", *v);
  }
  if (auto v = table.text("install-dir-registry-value")) extra.installDirRegistryValue = wideText(*v);
  if (auto v = table.choice<uint8_t>("run-mode", {{"command-line", 0}, {"automatic", 1}, {"interactive", 2}})) {
    project.runMode = *v;
  }
  // The range 0 to 9999 fits the 16-bit field.
  if (auto v = table.integer("status-message-delay", 0, 9999)) {
    project.statusMessageDelay = static_cast<uint16_t>(*v);
  }
  if (auto v = table.text("registry-merge-file")) {
    project.registryMergeText = registryText(reading.fileBytes(table, "registry-merge-file", *v));
  }
  if (auto v = table.text("registry-entries")) {
    // The check runs on the project's own text, before conversion to CRLF UTF-16.
    checkRegistryEntries(table, "registry-entries", *v);
    extra.registryEntriesText = wideText(withCrLf(*v));
  }
  if (auto v = table.text("firewall-exceptions")) {
    // Converted first, because the line check works on the stored form; the original text still
    // goes along for locating the line.
    extra.firewallText = wideText(withCrLf(*v));
    checkFirewallExceptions(table, "firewall-exceptions", *v, extra.firewallText);
  }
  if (auto v = table.text("root-shortcut-command")) extra.rootShortcutCommand = wideText(*v);
  if (auto v = table.text("root-shortcut-name")) extra.rootShortcutName = wideText(*v);
  if (auto v = table.text("taskbar-pin-command")) extra.taskbarPinCommand = wideText(*v);
  if (auto v = table.text("taskbar-pin-caption")) extra.taskbarPinCaption = wideText(*v);
  if (auto v = table.flag("log-always")) extra.logAlways = *v;
  if (auto v = table.flag("log-install-type")) extra.showInstallTypeLine = *v;
  // classic gives 0, standard gives 1.
  if (auto v = table.choice<uint32_t>("exit-codes", {{"classic", 0}, {"standard", 1}})) extra.exitCodeStyle = *v;
}

// ---- [options]

void readOptionsSection(TableReader& table, ProjectDefinition& definition) {
  // Starts from the default words. A raw first or header word loses the bits the builder manages,
  // while the second word is taken whole.
  OptionWords words = defaultOptionWords();
  // A raw word replaces the defaults of its word; named options then adjust single bits.
  if (auto v = table.integer("first-word", 0, 0xFFFFFFFF)) {
    words.first = static_cast<uint32_t>(*v) & ~builderManagedFirstBits();
  }
  if (auto v = table.integer("second-word", 0, 0xFFFFFFFF)) words.second = static_cast<uint32_t>(*v);
  if (auto v = table.integer("header-word", 0, 0xFFFFFFFF)) {
    words.header = static_cast<uint32_t>(*v) & ~builderManagedHeaderBits();
  }
  // Named options are applied after the raw words, in optionNames order, and override them bit by
  // bit. first-word = 0 plus one named first-word option set to true leaves only that option's bit
  // in the word.
  for (const OptionName& option : optionNames()) {
    if (auto on = table.flag(option.name)) words.set(option, *on);
  }
  // First and second words go together into productFlags through combineOptionWords; the header
  // word is stored alone as productFlags2.
  definition.project.productFlags = combineOptionWords(words.first, words.second);
  definition.project.productFlags2 = words.header;
}

// ---- [batch]

void readBatchSection(TableReader& table, ProjectDefinition& definition) {
  InstallProject& project = definition.project;
  // Each key present replaces its script with CRLF text; absent keys leave the field as the
  // project already holds it.
  const std::pair<const char*, std::u16string*> kBatches[] = {
      {"pre-install", &project.preInstallBatch},   {"post-install", &project.postInstallBatch},
      {"install-exit", &project.installExitBatch}, {"uninstall-1", &project.uninstallBatch1},
      {"uninstall-2", &project.uninstallBatch2},   {"upgrade", &project.upgradeBatch},
      {"reinstall", &project.reinstallBatch}};
  for (const auto& [key, field] : kBatches) {
    if (auto v = table.text(key)) *field = wideText(withCrLf(*v));
  }
}

// ---- [notifications]

void readNotificationsSection(TableReader& table, ProjectDefinition& definition) {
  NotificationTexts& urls = definition.project.notification;
  // Same pattern as the batch keys, but texts are widened unchanged, with no line-end conversion.
  const std::pair<const char*, std::u16string*> kUrls[] = {
      {"start", &urls.startUrl},
      {"begin", &urls.beginUrl},
      {"finish", &urls.finishUrl},
      {"upgrade-finish", &urls.upgradeFinishUrl},
      {"downgrade-finish", &urls.downgradeFinishUrl},
      {"existing-finish", &urls.existingFinishUrl},
      {"uninstall", &urls.notifyUrl},
      {"greeting-link", &urls.greetingLink},
      {"cancel", &urls.cancelUrl}};
  for (const auto& [key, field] : kUrls) {
    if (auto v = table.text(key)) *field = wideText(*v);
  }
}

// ---- [build]

void readBuildSection(TableReader& table, ProjectDefinition& definition) {
  BuildSettings& build = definition.build;
  if (auto v = table.choice<PayloadCompression>(
          "compression", {{"xz", PayloadCompression::Xz}, {"none", PayloadCompression::None}})) {
    build.compression = *v;
  }
  if (auto v = table.integer("xz-preset", 0, 9)) build.xzPreset = static_cast<uint32_t>(*v);
  if (auto v = table.flag("xz-extreme")) build.xzExtreme = *v;
  // 64 KiB to 64 MiB inclusive; the 4 MiB default lies within.
  if (auto v = table.integer("chunk-size", 64 * 1024, 64 * 1024 * 1024)) {
    build.chunkSize = static_cast<uint32_t>(*v);
  }
  // in-section gives false, after-section gives true.
  if (auto v = table.choice<bool>("payload", {{"in-section", false}, {"after-section", true}})) {
    build.payloadAfterSection = *v;
  }
  if (auto v = table.text("cipher-key")) {
    std::array<uint8_t, 8> key{};
    // Exactly 16 digits in either case, each pair forming one byte, high nibble first:
    // "0A1B2C3D4E5F6071" gives key[0] = 0x0A and key[7] = 0x71.
    bool valid = v->size() == 16;
    for (size_t i = 0; valid && i < 16; ++i) {
      char c = (*v)[i];
      int digit = c >= '0' && c <= '9' ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
      // A wrong length skips the loop; the first non-hex character ends it.
      if (digit < 0) valid = false;
      else key[i / 2] = static_cast<uint8_t>(key[i / 2] << 4 | digit);
    }
    if (!valid) table.fail("cipher-key", "expected 16 hexadecimal digits (an 8-byte key)");
    build.cipherKey = key;
  }
}

}  // namespace tessaron::builder
