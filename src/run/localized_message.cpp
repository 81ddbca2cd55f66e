/*
 * Keeps the process-wide lookup and placeholder values behind localizedMessage. setMessageSource
 * replaces both together and clearMessageSource empties them.
 */
#include "run/localized_message.h"

namespace tessaron {
namespace {

struct MessageSource {
  MessageLookup lookup;
  PlaceholderValues placeholders;
};

MessageSource& source() {
  static MessageSource instance;
  return instance;
}

}  // namespace

void setMessageSource(MessageLookup lookup, PlaceholderValues placeholders) {
  source() = MessageSource{std::move(lookup), std::move(placeholders)};
}

void clearMessageSource() { source() = MessageSource{}; }

std::u16string localizedMessage(int number) {
  const MessageSource& s = source();
  // With no lookup installed the text is empty, and callers fall back to their own text, as the
  // fatal path does with "Error".
  if (!s.lookup) return {};
  std::u16string text = s.lookup(number);
  // Empty text skips placeholder replacement.
  if (text.empty()) return text;
  return replacePlaceholders(std::move(text), s.placeholders);
}

}  // namespace tessaron
