// localizedMessage(n): the product's message n in the chosen language with its placeholders
// replaced; empty until the project has been read (and for numbers the table lacks).
#pragma once

#include <functional>
#include <string>

#include "run/startup_texts.h"

namespace tessaron {

// Looks up the raw text of a message number in the chosen language; empty when absent.
using MessageLookup = std::function<std::u16string(int number)>;

// Installed once the project has been read (and again when the language changes).
void setMessageSource(MessageLookup lookup, PlaceholderValues placeholders);
void clearMessageSource();

std::u16string localizedMessage(int number);

}  // namespace tessaron
