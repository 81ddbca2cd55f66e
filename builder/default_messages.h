// The built-in message tables: a friendly text for every message number the installer and
// the uninstaller show, in English and German. A project starts from one of these tables
// per language and overrides what it wants to say differently.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaron::builder {

// One message number with its built-in texts.
struct DefaultMessage {
  int number;
  // Where the installer shows it, for the documentation and for translators.
  const char* use;
  // The printf-style arguments the installer formats the text with, in order: "s" a text,
  // "d" a number; empty when the text is shown as it is.
  const char* argumentKinds;
  // What those arguments are, in words ("folder, installed version, new version").
  const char* argumentNames;
  const char16_t* english;
  const char16_t* german;
};

// Every built-in message, in number order. Numbers the installer never shows are absent.
const std::vector<DefaultMessage>& defaultMessages();

// The built-in entry of `number`, or nothing.
const DefaultMessage* findDefaultMessage(int number);

// The number of messages a table must hold so that every number the installer shows has
// an entry (the highest built-in number plus one).
int defaultMessageCount();

// The built-in languages, by code.
enum class BaseLanguage { English, German };

// "en"/"english" and "de"/"german"/"deutsch", without regard to case.
std::optional<BaseLanguage> baseLanguageFromName(std::string_view name);
const char* baseLanguageCode(BaseLanguage language);

// The built-in table of a language: defaultMessageCount() texts, empty for numbers the
// installer never shows.
std::vector<std::u16string> defaultMessageTexts(BaseLanguage language);

}  // namespace tessaron::builder
