// Finding the installer data in the own executable.
#pragma once

#include <optional>

#include "format/pe_sections.h"
#include "platform/file_byte_source_win.h"

namespace tessaron {

// Opens the own executable (a failure is the fatal "Error code 1" text) and looks for its
// data section; corrupt PE headers end the run with their numbered code.
std::optional<PeSectionLocation> locateOwnSetupSection(FileByteSource& ownFile);

}  // namespace tessaron
