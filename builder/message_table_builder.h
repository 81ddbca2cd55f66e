// The message table of a project: one column per language, each starting from a built-in
// table and carrying the project's overrides.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "default_messages.h"
#include "format/install_project.h"

namespace tessaron::builder {

constexpr int kMaxMessageNumber = 9999;  // the installer accepts at most 10000 messages

struct LanguageMessages {
  std::u16string name;
  BaseLanguage base = BaseLanguage::English;
  std::map<int, std::u16string> overrides;  // message number -> text
};

// Rows for every built-in number and every overridden one; numbers in between that no
// language sets stay empty.
MessageTable buildMessageTable(const std::vector<LanguageMessages>& languages);

// Checks an override against the arguments the installer formats message `number` with:
// each %s must meet a text, each %d/%i/%u/%x/%X a number, in order, and no directive may
// go beyond the arguments or use a form the installer does not format (widths, %f, ...).
// Such a text would show its directives literally. Nothing is checked for messages the
// installer shows as they are. Returns the problem, or nothing.
std::optional<std::string> checkMessageArguments(int number, std::u16string_view text);

}  // namespace tessaron::builder
