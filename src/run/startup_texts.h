// The fixed texts of start-up: usage, corrupt installer, no data, version mismatch, the
// two failures to read the own file, and the placeholders of translated messages.
#pragma once

#include <string>
#include <string_view>

namespace tessaron {

inline constexpr char16_t kEngineDisplayName[] = u"Tessaron Setup";
inline constexpr char kEngineDisplayNameAnsi[] = "Tessaron Setup";
inline constexpr char kEngineVersion[] = "39.0.1";

// Message numbers that start-up looks up in the product's message table.
constexpr int kMessageErrorTitle = 21;
constexpr int kMessageCorruptInstaller = 13;

// The usage text with `reason` first and the executable's file name second.
std::u16string usageText(std::u16string_view reason, std::u16string_view exeFileName);

// The corrupt-installer text for `code`: the product's message 13 when it has one,
// otherwise the built-in text.
std::u16string corruptInstallerText(std::u16string_view localizedMessage13, int code);

// "This program performs installations and uninstallations. ..."
std::u16string noDataNotice();

std::u16string versionMismatchText(std::u16string_view versionFound);

std::u16string cannotOpenSelfText(std::u16string_view path, unsigned long error,
                                  std::u16string_view errorText);

std::u16string archiveReadFailedText(long long size, long long position);

// Replaces "<product>", then "<description>", then "<os>" in a looked-up message.
struct PlaceholderValues {
  std::u16string product;
  std::u16string description;
  std::u16string os;
};
std::u16string replacePlaceholders(std::u16string text, const PlaceholderValues& values);

}  // namespace tessaron
