// What reading the project does to a run, kept apart from the stored values so that the
// builder and the tests see the project exactly as stored: the silent forcing of the
// option words, the run-mode byte, the defaults that depend on the product name (which a
// /n: switch may override), and the initially selected language.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "format/install_project.h"

namespace tessaron {

constexpr uint8_t kRunModeAutomatic = 1;
constexpr uint8_t kRunModeInteractive = 2;

// AutomaticMode after the run-mode byte: 1 switches it on, 2 off unless the run is silent,
// anything else leaves the command line's choice.
bool automaticModeAfterRunMode(uint8_t runMode, bool automaticMode, bool silent);

// The product name of the run: the /n: override when given, else the stored name.
std::u16string productNameOf(const InstallProject& project, std::u16string_view productNameOverride);

// Fills the defaults the reading applies: the product name (override), an empty
// description, shared path (publisher, else product name), Start-menu folder, default
// installation folder and uninstall name from the product name, and an empty desktop
// folder from the product name when the second option word has 0x4000000. With `silent`
// the option words are forced (format/option_bits.h).
void applyProjectDefaults(InstallProject& project, std::u16string_view productNameOverride, bool silent);

// The language whose name is "English", else language 0.
size_t initialLanguageIndex(const std::vector<std::u16string>& languages);

}  // namespace tessaron
