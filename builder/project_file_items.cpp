// The project's item lists: shortcuts of their own, file associations, conditional
// deletions, values of the product registration and programs to close.
#include <functional>
#include <map>

#include "core/text.h"
#include "engine/shortcut_rules.h"
#include "project_reading.h"

namespace tessaron::builder {

namespace {

constexpr size_t kMaxItems = 1000;  // the installer's limit for each of these lists

// Each list element gets its own TableReader with the path "key[i]". forEachItem calls finish
// after the callback, so the item readers below never call it themselves. The limit message
// hard-codes 1000 to match kMaxItems.
void forEachItem(TableReader& document, const char* key,
                 const std::function<void(TableReader&)>& read) {
  const toml::array* list = document.array(key);
  if (!list) return;
  if (list->size() > kMaxItems) document.fail(key, "at most 1000 entries");
  std::vector<const toml::table*> tables = tablesOf(document, key, *list);
  for (size_t i = 0; i < tables.size(); ++i) {
    TableReader table(*tables[i], std::string(key) + "[" + std::to_string(i) + "]");
    read(table);
    table.finish();
  }
}

// A missing key and an empty text are rejected alike.
std::string requiredText(TableReader& table, const char* key, const char* what) {
  std::optional<std::string> value = table.text(key);
  if (!value || value->empty()) table.fail(key, std::string("needs ") + what);
  return *value;
}

// The application id a shortcut carries, kept by caption beside the shortcut list.
void readShortcutAppId(TableReader& table, const ShortcutItem& item, std::map<std::u16string, std::u16string>& ids) {
  std::optional<std::string> id = table.text("app-id");
  if (!id) return;
  std::u16string wideId = wideText(*id);
  // The length is counted in UTF-16 code units against kMaxAppIdLength, while blanks are looked
  // for in the UTF-8 text.
  if (wideId.empty() || wideId.size() > kMaxAppIdLength || id->find_first_of(" \t\r\n") != std::string::npos) {
    table.fail("app-id", "an application id has 1 to 128 characters and no blanks, such as \"Company.Product\"");
  }
  if (item.caption.empty()) table.fail("app-id", "a shortcut with an application id needs a caption");
  // Ids are keyed by caption, and the first id for a caption is kept. A second shortcut named
  // "Editor" with the same id passes; one with a different id fails. Ids already loaded from the
  // project count as well.
  auto [known, added] = ids.emplace(item.caption, wideId);
  if (!added && known->second != wideId) {
    table.fail("app-id", "another shortcut with this caption has a different application id");
  }
}

// The caption, icon and arguments are kept as UTF-16. The working directory and folder are
// converted to CP-1252 text instead.
ShortcutItem readShortcutItem(TableReader& table) {
  ShortcutItem item;
  item.target = replaceAll(wideText(requiredText(table, "target", "the path the shortcut opens")),
                           u"/", u"\\");
  if (auto v = table.text("caption")) item.caption = wideText(*v);
  if (auto v = table.text("icon")) item.icon = wideText(*v);
  if (auto v = table.text("arguments")) item.arguments = wideText(*v);
  if (auto v = table.text("working-dir")) item.workingDir = cp1252Text(table, "working-dir", *v);
  if (auto v = table.text("folder")) item.folder = cp1252Text(table, "folder", *v);
  item.desktop = table.flag("desktop").value_or(false);
  item.startMenu = table.flag("start-menu").value_or(false);
  item.startup = table.flag("startup").value_or(false);
  item.kept = table.flag("keep-on-uninstall").value_or(false);
  // Target expansion is on unless the project turns it off.
  item.expandTarget = table.flag("expand-target").value_or(true);
  // At least one placement is required. A folder alone is enough.
  if (!item.desktop && !item.startMenu && !item.startup && item.folder.empty()) {
    table.failTable("a shortcut needs desktop, start-menu or startup = true, or a folder");
  }
  return item;
}

// The extension is stored as written, with or without its dot. Only the check below uses the bare
// form.
FileAssociation readAssociation(TableReader& table, const InstallProject& project) {
  FileAssociation association;
  association.extension = cp1252Text(table, "extension", requiredText(table, "extension", "a file extension"));
  std::string_view bareExtension = association.extension;
  // Exactly one leading dot is dropped. ".txt" and "txt" both pass, while "..txt" keeps a dot and
  // fails.
  if (bareExtension[0] == '.') bareExtension.remove_prefix(1);
  if (bareExtension.empty() || bareExtension.find_first_of("\\/ \t.") != std::string_view::npos) {
    table.fail("extension", "\"" + association.extension + "\" is not a file extension such as \".txt\"");
  }
  // The stored modes are numbered 0 for take-over, 1 for default-verb and 2 for open-with.
  if (auto v = table.noun("mode").choice<uint32_t>(
          "mode", {{"take-over", 0}, {"default-verb", 1}, {"open-with", 2}})) {
    association.mode = *v;
  }
  if (auto v = table.text("prog-id")) {
    association.progId = cp1252Text(table, "prog-id", *v);
    // A lone "!" names no ProgId and is rejected. "!Name" is accepted.
    if (association.progId == "!" || association.progId.find('\\') != std::string::npos) {
      table.fail("prog-id", "\"" + *v + "\" is not a ProgId; \"!Name\" uses the extension's own ProgId or else Name");
    }
  }
  if (auto v = table.text("description")) association.description = cp1252Text(table, "description", *v);
  if (auto verbs = table.textList("verbs")) {
    std::string joined;
    // The verbs are stored as one comma-separated text, so ["open", "edit"] becomes "open,edit".
    // For that reason, a comma or backslash inside a verb is rejected below.
    for (const std::string& verb : *verbs) joined += (joined.empty() ? "" : ",") + verb;
    for (const std::string& verb : *verbs) {
      if (verb.empty() || verb.find_first_of(",\\") != std::string::npos) {
        table.fail("verbs", "\"" + verb + "\" is not a verb name such as \"open\"");
      }
    }
    association.verbs = cp1252Text(table, "verbs", joined);
  }
  if (auto v = table.text("verb-label")) association.verbLabel = cp1252Text(table, "verb-label", *v);
  if (auto v = table.text("command")) association.command = cp1252Text(table, "command", *v);
  if (auto v = table.text("icon")) association.icon = cp1252Text(table, "icon", *v);
  if (auto v = table.text("language")) {
    association.language = wideText(*v);
    bool known = false;
    // project.languages is filled by readLanguages. That must run before this for any language key
    // to match.
    for (const std::u16string& name : project.languages) known |= name == association.language;
    if (!known) table.fail("language", "\"" + *v + "\" is not one of the project's languages");
  }
  // These required checks come after every key is read, so a missing verbs or command key is
  // reported last.
  if (association.verbs.empty()) table.fail("verbs", "an association needs at least one verb, such as \"open\"");
  if (association.command.empty()) table.fail("command", "needs the command line of its verbs");
  return association;
}

ConditionalDeletion readDeletion(TableReader& table) {
  // The order matters. Every condition from SizeEqual onward compares sizes, which the >= test
  // below relies on.
  enum Condition : uint8_t { Always, VersionEqual, VersionAtLeast, VersionAtMost, SizeEqual, SizeAtLeast, SizeAtMost };
  ConditionalDeletion deletion;
  deletion.pattern = markedText(requiredText(table, "path", "the file or pattern to delete"));
  deletion.kind = table.noun("condition")
                      .choice<uint8_t>("condition", {{"always", Always},
                                                     {"version-equal", VersionEqual},
                                                     {"version-at-least", VersionAtLeast},
                                                     {"version-at-most", VersionAtMost},
                                                     {"size-equal", SizeEqual},
                                                     {"size-at-least", SizeAtLeast},
                                                     {"size-at-most", SizeAtMost}})
                      .value_or(Always);
  std::optional<std::string> value = table.text("value");
  if (deletion.kind != Always) {
    if (!value || value->empty()) table.fail("value", "the condition needs a value to compare with");
    bool bySize = deletion.kind >= SizeEqual;
    // Size values may contain only digits. Version values may contain only digits and dots.
    bool valid = value->find_first_not_of(bySize ? "0123456789" : "0123456789.") == std::string::npos;
    if (!valid) {
      table.fail("value", bySize ? "a size condition compares with a number of bytes"
                                 : "a version condition compares with a dotted version such as 1.2.3");
    }
    deletion.text = *value;
  } else if (value) {
    table.fail("value", "only a condition other than always compares with a value");
  }
  // When: 4 at installation, 8 at uninstallation; reboot: 1 only at the next start, 2 then
  // when deleting now fails.
  std::vector<std::string> when = table.textList("when").value_or(std::vector<std::string>{"install"});
  for (const std::string& phase : when) {
    // The phase bits and reboot bits combine. For example, when = ["install", "uninstall"] with
    // at-reboot = "on-failure" gives 4 | 8 | 2 = 14.
    if (phase == "install") deletion.phaseFlags |= 4;
    else if (phase == "uninstall") deletion.phaseFlags |= 8;
    else table.fail("when", "unknown phase \"" + phase + "\"; expected install, uninstall");
  }
  // A missing at-reboot key adds nothing, which is the same as "never".
  if (auto v = table.choice<uint8_t>("at-reboot", {{"never", 0}, {"always", 1}, {"on-failure", 2}})) {
    deletion.phaseFlags |= *v;
  }
  return deletion;
}

// The value kind defaults to text. For number values, the value is required.
RegistrationValue readRegistrationValue(TableReader& table) {
  RegistrationValue value;
  value.name = cp1252Text(table, "name", requiredText(table, "name", "a value name"));
  value.kind = static_cast<uint8_t>(
      table.noun("kind")
          .choice<RegistrationValueKind>("kind", {{"text", RegistrationValueKind::Text},
                                                  {"expandable-text", RegistrationValueKind::ExpandableText},
                                                  {"number", RegistrationValueKind::Number}})
          .value_or(RegistrationValueKind::Text));
  const toml::node* given = table.node("value");
  if (value.kind == static_cast<uint8_t>(RegistrationValueKind::Number)) {
    if (!given || !given->is_integer() || given->as_integer()->get() < 0 ||
        given->as_integer()->get() > 0xFFFFFFFF) {
      table.fail("value", "a number value needs an integer 0 to 4294967295");
    }
    // A number is stored as decimal text, so 42 becomes u"42".
    value.text = wideText(std::to_string(given->as_integer()->get()));
  } else {
    if (given && !given->is_string()) table.fail("value", "expected a text");
    // For text kinds the value key is optional. Without it the text stays empty.
    if (given) value.text = wideText(given->as_string()->get());
  }
  return value;
}

// The method defaults to close (0). The phase key, when present, replaces the default chosen from
// the method.
AutoCloseRule readAutoCloseRule(TableReader& table) {
  AutoCloseRule rule;
  if (auto v = table.text("window-class")) rule.windowClass = cp1252Text(table, "window-class", *v);
  if (auto v = table.text("window-title")) rule.windowTitle = cp1252Text(table, "window-title", *v);
  if (rule.windowClass.empty() && rule.windowTitle.empty()) {
    table.failTable("a rule needs a window-class or a window-title; with neither it matches nothing");
  }
  if (auto v = table.text("program")) rule.programName = cp1252Text(table, "program", *v);
  constexpr uint8_t kAsk = 2;
  rule.closeMethod = table.noun("method")
                         .choice<uint8_t>("method", {{"close", 0}, {"quit", 1}, {"ask", kAsk}, {"terminate", 3}})
                         .value_or(0);
  // The uninstaller closes asking rules in its second pass and the others in its first;
  // the stored phase says the same.
  rule.unsettled = rule.closeMethod == kAsk ? 4 : 2;
  // Any value from 0 to 255 is accepted and overrides the stored phase derived above.
  if (auto v = table.integer("phase", 0, 255)) rule.unsettled = static_cast<uint8_t>(*v);
  return rule;
}

}  // namespace

// The lists are read in a fixed order: shortcuts, associations, deletions, registration values,
// then auto-close rules.
void readProjectItems(TableReader& document, ProjectDefinition& definition) {
  InstallProject& project = definition.project;
  // App ids already stored in the project are loaded first. New shortcuts must agree with them,
  // and the merged map is written back after the shortcut list is read.
  std::map<std::u16string, std::u16string> appIds = readShortcutAppIds(project.extra.shortcutAppIds);
  forEachItem(document, "shortcuts", [&](TableReader& t) {
    project.shortcuts.push_back(readShortcutItem(t));
    // The id is checked against the item just appended, whose caption keys the map.
    readShortcutAppId(t, project.shortcuts.back(), appIds);
  });
  project.extra.shortcutAppIds = writeShortcutAppIds(appIds);
  forEachItem(document, "associations",
              [&](TableReader& t) { project.fileAssociations.push_back(readAssociation(t, project)); });
  forEachItem(document, "deletions",
              [&](TableReader& t) { project.conditionalDeletions.push_back(readDeletion(t)); });
  forEachItem(document, "registration-values",
              [&](TableReader& t) { project.registrationValues.push_back(readRegistrationValue(t)); });
  forEachItem(document, "auto-close",
              [&](TableReader& t) { project.autoCloseRules.push_back(readAutoCloseRule(t)); });
}

}  // namespace tessaron::builder
