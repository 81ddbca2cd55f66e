// The installer data block at the start of the .setup section. All integers little-endian.
//
//   u32      Magic            0xA4F23DE5                                  else code 20
//   ZText    EngineVersion    compares equal to "39.0.1"                  else mismatch text
//   u32      ProductFlags2    header option word
//   i32      SettingsLength   1..0x31FFFFF                                else code 22
//   u32      SettingsKey      scrambling key and checksum of the decoded settings (25)
//   u32      ImageChecksum    checksum of the engine image after the PE checksum (40)
//   i32      DataLength       >= 0: section start to end of payload      else code 45
//   i32      FileCount        >= 0                                        else code 27
//   i32      PayloadLength    >= 0                                        else code 29
//   u32      PayloadChecksum  checksum of the whole payload area (55)
//   i32[]    FileSizes        FileCount entries, each 0..0x40000000       else code 28
//   u8[8]    CipherKey        only when ProductFlags2 has 0x1000
//   ...      settings block   SettingsLength bytes: xz stream, scrambled or enciphered
//   ...      payload area     PayloadLength bytes of chunks (format/payload.h), here or
//                             from the end of the settings to the end of the file
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "format/byte_source.h"

namespace tessaron {

constexpr uint32_t kArchiveMagic = 0xA4F23DE5;
// The version text the writer puts into the header; the engine compares it with its own
// version (start-up asserts that the two are the same text).
inline constexpr char kArchiveEngineVersion[] = "39.0.1";
constexpr int32_t kMaxSettingsLength = 0x31FFFFF;
constexpr int32_t kMaxFileSize = 0x40000000;
constexpr size_t kCipherKeySize = 8;

struct SetupArchiveHeader {
  uint32_t magic = kArchiveMagic;
  std::string engineVersion;
  uint32_t productFlags2 = 0;
  int32_t settingsLength = 0;
  uint32_t settingsKey = 0;
  uint32_t imageChecksum = 0;
  int32_t dataLength = 0;
  int32_t fileCount = 0;
  int32_t payloadLength = 0;
  uint32_t payloadChecksum = 0;
  std::vector<int32_t> fileSizes;
  std::optional<std::array<uint8_t, kCipherKeySize>> cipherKey;

  // Bytes the header occupies, settings excluded.
  size_t storedLength() const;
  bool operator==(const SetupArchiveHeader& other) const;
};

// The header's version differs from the engine's; carries the version found.
class EngineVersionMismatch : public std::runtime_error {
 public:
  explicit EngineVersionMismatch(std::string found)
      : std::runtime_error("engine version mismatch: " + found), found_(std::move(found)) {}
  const std::string& found() const { return found_; }

 private:
  std::string found_;
};

// Reads and checks the header fields in table order from the start of `section` (bytes
// past its end read as zeros, so a short section fails a check instead of a read).
// Throws CorruptInstaller with the code of the first failed check, EngineVersionMismatch
// when the version differs from `expectedVersion`.
SetupArchiveHeader readArchiveHeader(ByteSource& section, const std::string& expectedVersion);

// The header's bytes, fields in table order; the cipher key is written when present.
std::vector<uint8_t> writeArchiveHeader(const SetupArchiveHeader& header);

}  // namespace tessaron
