// The few direct system queries that the Windows identification and the path variables
// need: a registry text, an environment variable and an environment expansion. Each is
// one cheap call, made afresh every time it is asked.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace tessaron {

// Registry texts are read up to this many characters; the rest is dropped.
constexpr size_t kRegistryTextLimit = 4096;

// An environment variable of this length or longer counts as absent.
constexpr size_t kEnvironmentValueLimit = 65536;

// The text of a REG_SZ or REG_EXPAND_SZ value (not expanded), up to its first NUL and cut
// to `maxChars` characters. Empty when the key or value is missing or of another type.
// Reads the registry view the process sees by default.
std::u16string readRegistryText(HKEY root, const wchar_t* keyPath, const wchar_t* valueName,
                                size_t maxChars = kRegistryTextLimit);

// The value of an environment variable of this process; empty when it is not set or has
// kEnvironmentValueLimit characters or more.
std::u16string environmentVariable(const wchar_t* name);

// ExpandEnvironmentStringsW over `text` with a buffer of `bufferChars` characters: a
// longer result is cut to bufferChars - 1 characters. nullopt when the call fails.
std::optional<std::u16string> expandEnvironmentText(const std::u16string& text, size_t bufferChars);

}  // namespace tessaron
