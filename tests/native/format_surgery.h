// Test-only surgery on installers in memory, shared by the native and the Windows tests:
// replacing the decoded settings of an installer without files, so that a settings
// stream that the writer would refuse can still be wrapped in a correct data block.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "format/byte_source.h"
#include "format/checksum.h"
#include "format/data_block.h"
#include "format/installer_reader.h"
#include "format/pe_sections.h"
#include "format/scramble.h"
#include "format/xz_codec.h"

namespace tessaron::surgery {

// The decoded settings stream of a valid installer.
inline std::vector<uint8_t> settingsStreamOf(const std::vector<uint8_t>& installer) {
  MemoryByteSource source(installer);
  InstallerReader reader(source);
  if (!reader.open(kArchiveEngineVersion)) throw std::runtime_error("no installer data");
  return reader.decodedSettings();
}

// `installer` (no files, payload in the section, scrambled settings) with `stream` as its
// settings: compressed, scrambled with its own checksum, header lengths adjusted.
inline std::vector<uint8_t> withSettingsStream(std::vector<uint8_t> installer, const std::vector<uint8_t>& stream) {
  MemoryByteSource source(installer);
  std::optional<PeSectionLocation> section = findPeSection(source, kSetupSectionName);
  if (!section) throw std::runtime_error("no .setup section");
  MemoryByteSource sectionBytes(installer.data() + section->rawDataOffset, section->rawDataSize);
  SetupArchiveHeader header = readArchiveHeader(sectionBytes, kArchiveEngineVersion);
  if (header.fileCount != 0 || header.payloadLength != 0 || header.cipherKey) throw std::runtime_error("only for plain installers without files");
  std::optional<std::vector<uint8_t>> block = encodeXz(stream.data(), stream.size(), 6);
  header.settingsKey = setupChecksum(stream.data(), stream.size());
  scrambleWithKey(block->data(), block->size(), header.settingsKey);
  header.settingsLength = static_cast<int32_t>(block->size());
  // Without files the payload is empty, so the data ends with the settings.
  header.dataLength = static_cast<int32_t>(header.storedLength() + block->size());
  std::vector<uint8_t> headerBytes = writeArchiveHeader(header);
  if (headerBytes.size() + block->size() > section->rawDataSize) throw std::runtime_error("section too small");
  std::fill(installer.begin() + section->rawDataOffset,
            installer.begin() + section->rawDataOffset + section->rawDataSize, 0);
  std::copy(headerBytes.begin(), headerBytes.end(), installer.begin() + section->rawDataOffset);
  std::copy(block->begin(), block->end(), installer.begin() + section->rawDataOffset + headerBytes.size());
  return installer;
}

}  // namespace tessaron::surgery
