// [[languages]]: the languages of the installer in display order, each with its built-in
// message table, its message overrides and its licence and readme texts.
#include <set>

#include "core/text.h"
#include "message_table_builder.h"
#include "project_reading.h"

namespace tessaron::builder {

namespace {

// The number of [[languages]] entries is checked before any entry is read.
constexpr size_t kMaxLanguages = 200;
constexpr size_t kMaxLicenceTexts = 20;  // also the limit for readme texts

// Accepts one to four decimal digits, so "0042" gives 42. "12345", "-1", "4a" and "" give nullopt.
std::optional<int> messageNumber(const std::string& key) {
  if (key.empty() || key.size() > 4) return std::nullopt;
  int number = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

void readOverrides(const toml::table& messages, const std::string& path, LanguageMessages& language) {
  for (const auto& [key, value] : messages) {
    // Errors here carry the key's own position. Errors about the text carry the value's position.
    const toml::source_position& at = key.source().begin;
    SourceLocation location{static_cast<int>(at.line), static_cast<int>(at.column)};
    std::string keyPath = path + "." + std::string(key.str());
    std::optional<int> number = messageNumber(std::string(key.str()));
    // The four-digit limit already keeps numbers at 9999 or below. This check also holds them to
    // kMaxMessageNumber.
    if (!number || *number > kMaxMessageNumber) {
      throw ProjectFileError(location, keyPath, "a message number must be 0 to 9999");
    }
    if (!value.is_string()) throw ProjectFileError(locationOf(value), keyPath, "expected a text");
    std::u16string text = wideText(withCrLf(value.as_string()->get()));
    if (auto problem = checkMessageArguments(*number, text)) {
      throw ProjectFileError(locationOf(value), keyPath, *problem);
    }
    // "42" and "0042" map to the same message. Whichever is stored later replaces the other.
    language.overrides[*number] = std::move(text);
  }
}

}  // namespace

// Each language's licence, readme and key path are kept at the same index as the language itself.
// The collect step below depends on these parallel vectors.
void readLanguages(ProjectReading& reading, TableReader& document, ProjectDefinition& definition) {
  InstallProject& project = definition.project;
  std::vector<LanguageMessages> languages;
  std::vector<std::optional<std::string>> licences, readmes;
  std::vector<std::string> paths;
  const toml::array* list = document.array("languages");
  if (!list || list->empty()) {
    // A project that names no language installs in English.
    languages.push_back({u"English", BaseLanguage::English, {}});
    // The default English language has no licence or readme. The all-or-none check therefore
    // returns before it would touch the absent list.
    licences.emplace_back();
    readmes.emplace_back();
    paths.push_back("languages");
  } else {
    if (list->size() > kMaxLanguages) document.fail("languages", "at most 200 languages");
    std::set<std::string> names;
    std::vector<const toml::table*> tables = tablesOf(document, "languages", *list);
    for (size_t i = 0; i < tables.size(); ++i) {
      TableReader table(*tables[i], "languages[" + std::to_string(i) + "]");
      LanguageMessages language;
      std::optional<std::string> name = table.text("name");
      if (!name || name->empty()) table.fail("name", "every language needs a name");
      if (!names.insert(*name).second) table.fail("name", "language \"" + *name + "\" is listed twice");
      language.name = wideText(*name);
      std::optional<std::string> base = table.text("base");
      // The base defaults to the name, so a language named after a built-in base needs no base
      // key.
      std::optional<BaseLanguage> builtIn = baseLanguageFromName(base ? *base : *name);
      if (!builtIn) {
        if (base) table.fail("base", "unknown base \"" + *base + "\"; expected one of en, de");
        table.fail("name", "there are no built-in messages for \"" + *name +
                               "\"; set base = \"en\" or \"de\" and override the messages");
      }
      language.base = *builtIn;
      auto readText = [&](const char* key) -> std::optional<std::string> {
        std::optional<std::string> file = table.text(key);
        if (!file) return std::nullopt;
        // The licence and readme are read as raw file bytes and kept unchanged as text.
        std::vector<uint8_t> bytes = reading.fileBytes(table, key, *file);
        return std::string(bytes.begin(), bytes.end());
      };
      licences.push_back(readText("licence"));
      readmes.push_back(readText("readme"));
      if (const toml::table* messages = table.table("messages")) {
        readOverrides(*messages, table.keyPath("messages"), language);
      }
      table.finish();
      languages.push_back(std::move(language));
      paths.push_back(table.path());
    }
  }

  // The installer keeps one licence (and one readme) text per language, in language order:
  // either every language has one or none has.
  auto collect = [&](const std::vector<std::optional<std::string>>& texts, const char* key,
                     std::vector<std::string>& stored) {
    // Either every language has this text or none does. For example, with three languages and two
    // licences, the one without is reported. The limit of 20 applies only when texts are stored.
    size_t given = 0;
    for (const auto& text : texts) given += text ? 1 : 0;
    if (given == 0) return;
    for (size_t i = 0; i < texts.size(); ++i) {
      if (!texts[i]) {
        TableReader table(*list->get(i)->as_table(), paths[i]);
        table.failTable(std::string("needs a ") + key + " too: when one language has a " + key +
                        ", every language needs one");
      }
    }
    if (texts.size() > kMaxLicenceTexts) {
      document.fail("languages", std::string("at most 20 languages can have a ") + key);
    }
    for (const auto& text : texts) stored.push_back(*text);
  };
  collect(licences, "licence", project.licenceTexts);
  collect(readmes, "readme", project.readmeTexts);

  // The language names and the message table follow the listed language order.
  for (const LanguageMessages& language : languages) project.languages.push_back(language.name);
  project.messages = buildMessageTable(languages);
}

}  // namespace tessaron::builder
