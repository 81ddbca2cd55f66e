// What a registry value read means to the engine's typed readers, and the bytes its typed
// writers store: plain functions over a value's type and data, so every conversion rule is
// tested natively. The Win32 side only queries and sets values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaron {

// Value types as the registry numbers them (winnt.h).
constexpr uint32_t kRegTypeSz = 1;
constexpr uint32_t kRegTypeExpandSz = 2;
constexpr uint32_t kRegTypeBinary = 3;
constexpr uint32_t kRegTypeDword = 4;
constexpr uint32_t kRegTypeMultiSz = 7;
constexpr uint32_t kRegTypeQword = 11;

// A value as the wide registry interface returns it: texts are UTF-16LE.
struct RegistryValue {
  uint32_t type = 0;
  std::vector<uint8_t> data;
};

// Whether the engine can use the value at all: the text and byte types at any size, a
// DWORD of exactly 4 bytes and a QWORD of exactly 8; anything else reads as missing.
bool isUsableRegistryValue(const RegistryValue& value);

// The value as wide text, at most `limit` characters: REG_SZ and REG_EXPAND_SZ lose one
// trailing NUL unless `keepTrailingNul`; REG_MULTI_SZ keeps its NULs; REG_BINARY bytes are
// taken as UTF-16LE. Numbers and unusable values give nothing.
std::optional<std::u16string> registryValueWideText(const RegistryValue& value, bool keepTrailingNul,
                                                    size_t limit);

// The same as 8-bit text: texts converted with `toAnsi`, REG_BINARY bytes unchanged.
using AnsiTextEncoder = std::string (*)(std::u16string_view);
std::optional<std::string> registryValueAnsiText(const RegistryValue& value, bool keepTrailingNul,
                                                 size_t limit, AnsiTextEncoder toAnsi);

// Numbers: a DWORD (unsigned), a QWORD, or a text holding a decimal number (blanks around
// it allowed). Anything else gives nothing, and the caller's default applies.
std::optional<int64_t> registryValueInteger(const RegistryValue& value);
// Doubles are stored as decimal text; a DWORD or QWORD reads as its number.
std::optional<double> registryValueDouble(const RegistryValue& value);

// A REG_MULTI_SZ split into its strings (up to the empty one that ends the list); a single
// REG_SZ or REG_EXPAND_SZ is a list of one.
std::optional<std::vector<std::u16string>> registryValueStrings(const RegistryValue& value);

// Data for the writers.
std::vector<uint8_t> registryWideTextData(std::u16string_view text);  // with its NUL
std::vector<uint8_t> registryMultiStringData(const std::vector<std::u16string>& strings,
                                             bool quoteEach);
std::vector<uint8_t> registryDwordData(uint32_t value);
std::vector<uint8_t> registryQwordData(uint64_t value);

// A double as the shortest decimal text that reads back as the same number, with "." as
// the decimal point whatever the user's locale.
std::u16string formatRegistryDouble(double value);

// The fatal text for a value a program cannot run without.
std::u16string requiredRegistryValueText(std::u16string_view programName, std::u16string_view keyPathText,
                                         std::u16string_view valueName);

}  // namespace tessaron
