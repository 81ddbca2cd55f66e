// Which running program window an auto-close rule names. A rule names a window by its
// class and its title: an empty field matches any text, a field beginning with "*" matches
// a text that contains the rest, any other field only the whole text. A rule with both
// fields empty names no window at all (it would close every window on the desktop).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "format/install_project.h"
#include "uninstall/uninstall_data.h"

namespace tessaron {

bool windowTextMatches(std::u16string_view pattern, std::u16string_view text);

// The rule's texts are 8-bit (decoded with `ansi`).
bool windowMatchesRule(const AutoCloseRule& rule, std::u16string_view windowClass, std::u16string_view windowTitle,
                       AnsiDecoder ansi);

// The first rule of the pass (`phaseMask` 2 or 4, autoClosePhaseMask) that names the
// window, or nullptr.
const AutoCloseRule* firstMatchingRule(const std::vector<AutoCloseRule>& rules, uint8_t phaseMask,
                                       std::u16string_view windowClass, std::u16string_view windowTitle,
                                       AnsiDecoder ansi);

// The close methods of a rule.
enum class CloseMethod : uint8_t { PostClose = 0, PostQuit = 1, AskUser = 2, Terminate = 3 };

}  // namespace tessaron
