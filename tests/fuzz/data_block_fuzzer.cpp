// libFuzzer target over the readers of untrusted installer data. The first byte chooses
// the reader; the rest is its input. Every reader must end with a value or CorruptInstaller
// (or its two siblings), never with a crash, a leak or a hang.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "format/corrupt_codes.h"
#include "format/data_block.h"
#include "format/file_record.h"
#include "format/installer_reader.h"
#include "format/payload.h"
#include "format/settings_stream.h"
#include "format/stream_codec.h"
#include "format/xz_codec.h"

namespace tessaron {
namespace {

enum class Target : uint8_t { Header, Settings, StoredRecords, CompressedRecords, Installer, Xz, kCount };

// Reads records from a payload area the way the installer reader does, with the file
// sizes taken from the front of the input.
void readRecords(const uint8_t* data, size_t size, bool compressed) {
  if (size < 4) return;
  const int32_t fileSize = static_cast<int32_t>(readU32Le(data) & 0x7FFFF);
  MemoryByteSource area(data + 4, size - 4);
  PayloadCoding coding;
  coding.compressed = compressed;
  PayloadReader payload(area, coding, 0);
  for (int record = 0; record < 4; ++record) {
    uint8_t lengthBytes[4];
    payload.read(lengthBytes, 4);
    uint64_t left = readU32Le(lengthBytes);
    RecordPull pull = [&](uint8_t* out, size_t length) {
      size_t fromRecord = left < length ? size_t(left) : length;
      if (fromRecord > 0) payload.read(out, fromRecord);
      for (size_t i = fromRecord; i < length; ++i) out[i] = 0;
      left -= fromRecord;
    };
    readFileEntryFields(pull);
    if (uint64_t(fileSize) + 4 > left) return;
    payload.skip(uint64_t(fileSize) + 4);
  }
  payload.payloadBytesRemain();
  payload.decodedBytesRemain();
}

void readInstaller(const uint8_t* data, size_t size) {
  MemoryByteSource file(data, size);
  InstallerReader reader(file);
  if (!reader.open(kArchiveEngineVersion)) return;
  reader.cutEngineImage();
  reader.preparePayload();
  FileEntry entry;
  while (reader.nextFile(entry, nullptr)) {
  }
}

void run(Target target, const uint8_t* data, size_t size) {
  switch (target) {
    case Target::Header: {
      MemoryByteSource section(data, size);
      readArchiveHeader(section, kArchiveEngineVersion);
      break;
    }
    case Target::Settings:
      readSettingsStream(std::vector<uint8_t>(data, data + size));
      break;
    case Target::StoredRecords:
      readRecords(data, size, false);
      break;
    case Target::CompressedRecords:
      readRecords(data, size, true);
      break;
    case Target::Installer:
      readInstaller(data, size);
      break;
    case Target::Xz: {
      std::vector<uint8_t> buffer(data, data + size);
      decodeXz(buffer);
      break;
    }
    case Target::kCount:
      break;
  }
}

}  // namespace
}  // namespace tessaron

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using tessaron::Target;
  if (size < 1) return 0;
  auto target = static_cast<Target>(data[0] % static_cast<uint8_t>(Target::kCount));
  try {
    tessaron::run(target, data + 1, size - 1);
  } catch (const tessaron::CorruptInstaller&) {
  } catch (const tessaron::EngineVersionMismatch&) {
  } catch (const tessaron::ArchiveReadFailed&) {
  }
  return 0;
}
