// A file's version resource. version.dll is loaded by name on first use, after start-up has
// restricted the library search to the system folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessaron {

// The "FileVersion" string of the file's version resource (first translation, else US
// English in Unicode); nothing when the file has none.
std::optional<std::u16string> fileVersionString(const std::u16string& path);

// The numeric file version of VS_FIXEDFILEINFO as "a.b.c.d"; nothing without a resource.
std::optional<std::string> fixedFileVersion(const std::u16string& path);

}  // namespace tessaron
