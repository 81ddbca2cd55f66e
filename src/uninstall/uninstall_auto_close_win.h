// Closing the product's running programs before their files are removed: the top-level
// windows that an auto-close rule names are closed, told to quit, have their process ended,
// or are shown to the user until the user closes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format/install_project.h"

namespace tessaron {

// The box of a rule that asks the user: a text with "%s" for the program name, and a title.
struct CloseProgramQuestion {
  std::u16string text;
  std::u16string title;
};

// Applies to every top-level window of another process the first rule of the pass
// (`phaseMask`) that names it. Windows told to close are given a few seconds to go. A rule
// that asks the user is skipped when `silent`; otherwise its Retry/Cancel box repeats while
// the window exists. Returns false when the user chose Cancel.
bool closeProgramWindows(const std::vector<AutoCloseRule>& rules, uint8_t phaseMask,
                         const CloseProgramQuestion& question, bool silent);

}  // namespace tessaron
