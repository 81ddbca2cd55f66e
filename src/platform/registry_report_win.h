// How the registry layer speaks to the user: the "Registry Error" box of option 0x10 and
// the fatal text of a required value. Start-up tells the layer once whether the run is
// silent and which program name the fatal text gives.
#pragma once

#include <windows.h>

#include <string>

namespace tessaron {

inline constexpr char16_t kRegistryErrorTitle[] = u"Registry Error";

// A silent run writes the box's text to the redirected standard error only.
void setRegistryReportsSilent(bool silent);

// The program named by the required-value text; the own executable's file name until set.
void setRegistryProgramName(const std::u16string& name);
std::u16string registryProgramName();

// Shows the system's text for `error` in the "Registry Error" box (error icon).
void reportRegistryError(DWORD error);

}  // namespace tessaron
