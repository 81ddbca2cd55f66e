/*
 * Decides whether a window's class and title match an auto-close rule, and finds the first rule of
 * a pass that matches.
 */
#include "uninstall/uninstall_auto_close.h"


namespace tessaron {

bool windowTextMatches(std::u16string_view pattern, std::u16string_view text) {
  if (pattern.empty()) return true;
  // For example "*Editor" matches "My Editor 2"; a lone "*" matches every text, since the empty
  // rest is found anywhere.
  if (pattern.front() == u'*') return text.find(pattern.substr(1)) != std::u16string_view::npos;
  return pattern == text;
}

bool windowMatchesRule(const AutoCloseRule& rule, std::u16string_view windowClass, std::u16string_view windowTitle,
                       AnsiDecoder ansi) {
  if (rule.windowClass.empty() && rule.windowTitle.empty()) return false;
  return windowTextMatches(ansi(rule.windowClass), windowClass) && windowTextMatches(ansi(rule.windowTitle), windowTitle);
}

const AutoCloseRule* firstMatchingRule(const std::vector<AutoCloseRule>& rules, uint8_t phaseMask,
                                       std::u16string_view windowClass, std::u16string_view windowTitle,
                                       AnsiDecoder ansi) {
  for (const AutoCloseRule& rule : rules) {
    // Rules of the other pass are skipped; when several rules match, the list order decides.
    if (autoClosePhaseMask(rule) != phaseMask) continue;
    if (windowMatchesRule(rule, windowClass, windowTitle, ansi)) return &rule;
  }
  return nullptr;
}

}  // namespace tessaron
