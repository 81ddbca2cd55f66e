// [[files]]: the product's files, each entry a source path or pattern with the record fields
// its files share.
#include <algorithm>

#include "core/text.h"
#include "entry_names.h"
#include "pe_version.h"
#include "project_reading.h"

namespace tessaron::builder {

namespace {

// Caps the number of [[files]] entries. It is checked on the raw array size before any entry is
// read.
constexpr size_t kMaxFileSpecs = 100000;

using Kind = DestinationKind;

// These are the kinds that carry a version. For them, entry.label holds the normalized version
// text, or the version is taken from the file when none is given.
bool isVersionedKind(Kind kind) {
  return kind == Kind::SystemFolder || kind == Kind::SystemComServer ||
         kind == Kind::SystemTypeLibrary || kind == Kind::InstallFolderVersioned;
}

// Converts the text to UTF-16 and turns every forward slash into a backslash, so "bin/app.exe"
// becomes u"bin\app.exe".
std::u16string windowsPath(std::string_view utf8) {
  return replaceAll(wideText(utf8), u"/", u"\\");
}

// Has no effect when the entry has no shortcut table. The entry's desktop and Start-menu flags
// decide whether an icon may be kept.
void readShortcut(TableReader& owner, FileDeclaration& declaration, Kind kind) {
  const toml::table* shortcut = owner.table("shortcut");
  if (!shortcut) return;
  if (kind != Kind::InstallFolder && kind != Kind::InstallFolderStartup) {
    owner.fail("shortcut", "only files of kind install-folder or startup get shortcuts");
  }
  TableReader table(*shortcut, owner.keyPath("shortcut"));
  FileEntry& entry = declaration.entry;
  if (table.flag("desktop").value_or(false)) entry.flags |= kFileDesktopShortcut;
  if (table.flag("start-menu").value_or(false)) entry.flags |= kFileStartMenuShortcut;
  // Only the install-folder kind needs desktop or Start menu set. A startup-kind entry may have a
  // shortcut table with neither flag.
  if (kind == Kind::InstallFolder && !hasShortcutIcon(entry.flags)) {
    table.failTable("a shortcut needs desktop = true or start-menu = true");
  }
  if (auto v = table.text("caption")) entry.label = *v;  // shortcut captions are read as UTF-8
  if (auto v = table.text("icon")) {
    // The record keeps an icon only for desktop or Start-menu shortcuts.
    if (!hasShortcutIcon(entry.flags)) {
      table.fail("icon", "an icon needs desktop = true or start-menu = true");
    }
    entry.shortcutIcon = windowsPath(*v);
  }
  if (auto v = table.text("arguments")) entry.shortcutArguments = cp1252Text(table, "arguments", *v);
  if (auto v = table.text("working-dir")) {
    entry.shortcutWorkingDir = cp1252Text(table, "working-dir", *v);
  }
  table.finish();
}

// Applet data is stored in the shortcut fields. The name goes into entry.label, the arguments into
// shortcutArguments, and the class id into shortcutWorkingDir.
void readApplet(TableReader& owner, FileDeclaration& declaration, Kind kind) {
  const toml::table* applet = owner.table("applet");
  if (kind != Kind::ControlPanelApplet) {
    if (applet) owner.fail("applet", "only files of kind control-panel-applet are applets");
    return;
  }
  // For this kind the applet table is required, unlike the optional shortcut and msi tables.
  if (!applet) owner.failTable("a control-panel-applet needs an applet table with its name");
  TableReader table(*applet, owner.keyPath("applet"));
  std::optional<std::string> name = table.text("name");
  if (!name || name->empty()) table.fail("name", "an applet needs a display name");
  declaration.entry.label = *name;
  if (auto v = table.text("arguments")) declaration.entry.shortcutArguments = cp1252Text(table, "arguments", *v);
  std::optional<std::string> classId = table.text("class-id");
  if (!classId || classId->empty()) table.fail("class-id", "an applet needs a class-id");
  // The class id takes the place of a working directory, so the applet kind and a shortcut never
  // share these fields.
  declaration.entry.shortcutWorkingDir = cp1252Text(table, "class-id", *classId);
  table.finish();
}

void readMsi(TableReader& owner, FileDeclaration& declaration, Kind kind) {
  const toml::table* msi = owner.table("msi");
  if (!msi) return;
  if (kind != Kind::MsiPackage) owner.fail("msi", "only files of kind msi are packages");
  TableReader table(*msi, owner.keyPath("msi"));
  // The range 0 to 0xFFFFFFFF matches the uint32_t field, so the cast cannot truncate.
  if (auto v = table.integer("ui-level", 0, 0xFFFFFFFF)) declaration.entry.msiUiLevel = static_cast<uint32_t>(*v);
  if (table.flag("record-for-uninstall").value_or(false)) declaration.entry.flags |= kFileMsiRecordForUninstall;
  table.finish();
}

// Reads one [[files]] table. entry.label holds something different by kind: the version for
// versioned kinds, the font name for fonts, the caption for shortcuts, and the name for applets.
// The validation of each key keeps these cases apart.
FileDeclaration readFileSpec(ProjectReading& reading, TableReader& table) {
  FileDeclaration declaration;
  declaration.keyPath = table.path();
  std::optional<std::string> source = table.text("source");
  if (!source || source->empty()) table.fail("source", "every file entry needs a source path");
  declaration.source = *source;
  declaration.sourceLocation = table.location("source");
  if (auto excludes = table.textList("exclude")) declaration.excludes = *excludes;

  // An entry without a kind key is an install-folder file.
  Kind kind = table.noun("kind").choice("kind", kindNames()).value_or(Kind::InstallFolder);
  FileEntry& entry = declaration.entry;
  entry.destinationKind = static_cast<uint32_t>(kind);
  if (auto v = table.text("destination")) entry.destination = windowsPath(*v);
  if (auto mode = table.noun("overwrite mode").choice("overwrite", overwriteModeNames())) {
    // The overwrite mode is stored in the flag bits from bit 2 upward. For example, mode 3 adds 3
    // << 2 = 12 to the flags.
    entry.flags |= *mode << 2;
  }
  if (table.flag("keep-on-uninstall").value_or(false)) entry.flags |= kFileKeepOnUninstall;
  if (table.flag("to-uninstall-folder").value_or(false)) {
    // This check depends on destination being read before this key.
    if (!entry.destination.empty()) {
      table.fail("to-uninstall-folder", "applies only to files without a destination");
    }
    entry.flags |= kFileToUninstallDataFolder;
  }
  if (auto attributes = table.textList("attributes")) {
    // A given attributes list replaces any earlier value rather than adding to it. An empty list
    // leaves the attributes at 0.
    entry.attributes = 0;
    for (const std::string& name : *attributes) {
      const auto& names = attributeNames();
      auto found = std::find_if(names.begin(), names.end(),
                                [&](const auto& choice) { return name == choice.first; });
      if (found == names.end()) {
        table.fail("attributes", "unknown attribute \"" + name +
                                     "\"; expected one of read-only, hidden, system, archive, "
                                     "temporary, offline");
      }
      entry.attributes |= found->second;
    }
  }

  const toml::node* time = table.node("time");
  // The literal "file" means the time is taken from the source file. Any other value goes to
  // timeSetting. There, "build" selects the build time, an absent setting selects None, and
  // anything else is a fixed time stored in modifiedTime.
  if (time && time->is_string() && time->as_string()->get() == "file") {
    declaration.timeSource = FileTimeSource::SourceFile;
  } else if (auto given = reading.timeSetting(table, "time")) {
    entry.modifiedTime = *given;
    declaration.timeSource = time->is_string() && time->as_string()->get() == "build" ? FileTimeSource::BuildTime
                      : given->isAbsent()                                      ? FileTimeSource::None
                                                                               : FileTimeSource::Given;
  }

  std::optional<std::string> version = table.text("version");
  if (isVersionedKind(kind)) {
    if (version) entry.label = normalizeVersionText(*version);
    // When no version is given for a versioned kind, the builder reads it from the file.
    declaration.versionFromFile = !version;
  } else if (version) {
    table.fail("version", "only files of kinds system, com-server, type-library and versioned "
                          "carry a version");
  }
  std::optional<std::string> fontName = table.text("font-name");
  if (kind == Kind::FontsFolder) {
    if (fontName) entry.label = *fontName;
  } else if (fontName) {
    table.fail("font-name", "only files of kind font have a font name");
  }
  // The sub-tables are read last, because their checks depend on the kind and on the flags set
  // above.
  readShortcut(table, declaration, kind);
  readApplet(table, declaration, kind);
  readMsi(table, declaration, kind);
  table.finish();
  return declaration;
}

}  // namespace

void readFileSpecs(ProjectReading& reading, TableReader& document, ProjectDefinition& definition) {
  const toml::array* files = document.array("files");
  if (!files) return;
  if (files->size() > kMaxFileSpecs) document.fail("files", "too many file entries");
  std::vector<const toml::table*> tables = tablesOf(document, "files", *files);
  for (size_t i = 0; i < tables.size(); ++i) {
    // The key path uses the zero-based index, so errors read "files[3].kind".
    TableReader table(*tables[i], "files[" + std::to_string(i) + "]");
    definition.files.push_back(readFileSpec(reading, table));
  }
}

}  // namespace tessaron::builder
