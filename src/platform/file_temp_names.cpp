/*
 * Pure helpers for temporary names: stripping one leading dot, spelling a fallback name from a
 * 16-bit number, choosing the attempts at which the fallback changes folder, and a replayable
 * number sequence that feeds those names.
 */
#include "platform/file_temp_names.h"

namespace tessaron {

std::u16string_view tempExtensionWithoutDot(std::u16string_view extension) {
  if (!extension.empty() && extension.front() == u'.') extension.remove_prefix(1);
  return extension;
}

std::u16string fallbackTempName(uint16_t number, std::u16string_view extension) {
  static constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
  std::u16string name(kTempFilePrefix);
  // Four nibbles from the top down, so 0x00A3 with no extension gives "QXT00A3.tmp".
  for (int shift = 12; shift >= 0; shift -= 4) name.push_back(kHexDigits[(number >> shift) & 0xF]);
  name.push_back(u'.');
  name.append(extension.empty() ? std::u16string_view(kDefaultTempExtension) : extension);
  return name;
}

TempFolderSwitch fallbackFolderSwitch(int attempt, unsigned flags) {
  if (flags & kTempFileStayInFolder) return TempFolderSwitch::Keep;
  // Only the exact attempt numbers 200 and 300 report a switch; every other attempt reports Keep.
  if (attempt == kTempNameSwitchToTemporaryFolder) return TempFolderSwitch::ToTemporaryFolder;
  if (attempt == kTempNameSwitchToFallbackFolder) return TempFolderSwitch::ToFallbackFolder;
  return TempFolderSwitch::Keep;
}

uint16_t TempNameNumbers::next() {
  // Unsigned arithmetic wraps modulo 2^32, and the result is the upper half of the new state; the
  // same seed always yields the same sequence.
  state_ = state_ * 1103515245u + 12345u;
  return static_cast<uint16_t>(state_ >> 16);
}

}  // namespace tessaron
