// The words a project file uses for a file item's kind, overwrite mode and attributes, shared
// by the project reader and by inspect, so that a listing reads like the project did.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "format/file_entry.h"

namespace tessaron::builder {

template <typename T>
using NamedValues = std::vector<std::pair<const char*, T>>;

const NamedValues<DestinationKind>& kindNames();
// OverwriteMode values 0 to 4; 5 to 7 act as 1, 0 and 0 and have no names of their own.
const NamedValues<uint32_t>& overwriteModeNames();
// The attribute bits the installer sets after writing.
const NamedValues<uint32_t>& attributeNames();

// The word for a stored value, or the number itself when it has none.
std::string kindName(uint32_t kind);
std::string overwriteModeName(uint32_t mode);

}  // namespace tessaron::builder
