/*
 * Builds an installer: it validates the input, plans the setup section from the engine image,
 * writes the settings block (stream, checksum as key, xz, then Blowfish or scramble), streams
 * every file through PayloadWriter, and only then fills in the header fields that depend on the
 * payload. After sizing the section's raw data it rewrites the engine headers with the new
 * section, writes the archive header at the section start, and finally stores the PE checksum
 * computed by reading the sink back. The header therefore goes in last, after the lengths and
 * checksums it holds are known. writeInstaller and writeInstallerToMemory differ only in the
 * OutputSink they pass.
 */
#include "format/installer_writer.h"

#include <fstream>

#include "format/blowfish.h"
#include "format/checksum.h"
#include "format/data_block.h"
#include "format/engine_image.h"
#include "format/output_sink.h"
#include "format/payload_writer.h"
#include "format/pe_append.h"
#include "format/scramble.h"
#include "format/settings_stream.h"
#include "format/stream_codec.h"
#include "format/xz_codec.h"

namespace tessaron {
namespace {

// Limits checked by validateInstallerInput before anything is written.
constexpr uint32_t kMinChunkSize = 64;
constexpr uint32_t kMaxChunkSize = 64u << 20;
// The preset's low five bits carry the level and the top bit the extreme flag; any other bit is
// rejected.
constexpr uint32_t kXzPresetLevelMask = 0x1F;
constexpr uint32_t kXzPresetExtreme = 0x80000000u;
constexpr uint32_t kMaxXzLevel = 9;
constexpr unsigned kMaxThreads = 64;

WriteOutcome failure(std::string error) {
  WriteOutcome outcome;
  outcome.error = std::move(error);
  return outcome;
}

// The project as it is stored: the storage settings follow the options.
InstallProject storedProject(const InstallProject& project, const WriterOptions& options) {
  // Works on a copy; the caller's project is left unchanged.
  InstallProject stored = project;
  uint32_t first = stored.firstOptionWord();
  // The compressed flag follows the options, so the reader decodes chunks the way PayloadWriter
  // wrote them.
  first = options.compressPayload ? (first | kFirstCompressedChunks) : (first & ~kFirstCompressedChunks);
  stored.productFlags = combineOptionWords(first, stored.secondOptionWord());
  stored.productFlags2 = options.cipherKey ? (stored.productFlags2 | kFlags2Enciphered)
                                           : (stored.productFlags2 & ~kFlags2Enciphered);
  // payloadInFile tells the reader which of its two placements to use.
  stored.payloadInFile = options.placement == PayloadPlacement::AfterSection ? 1 : 0;
  return stored;
}

WriteOutcome writeTo(OutputSink& sink, const std::vector<uint8_t>& engineImage,
                     const InstallProject& project, const std::vector<InstallerFile>& files,
                     const WriterOptions& options) {
  // Validation and planning come first, so bad input writes nothing to the sink.
  if (auto problem = validateInstallerInput(project, files, options)) return failure(*problem);
  std::variant<SectionPlan, std::string> planned = planSetupSection(engineImage);
  if (auto* problem = std::get_if<std::string>(&planned)) return failure(*problem);
  const SectionPlan plan = std::get<SectionPlan>(planned);

  const InstallProject stored = storedProject(project, options);
  std::unique_ptr<Blowfish> cipher;
  if (options.cipherKey) cipher = std::make_unique<Blowfish>(Blowfish::fromDataKey(options.cipherKey->data(), kCipherKeySize));

  // Settings block: the stream, xz, then enciphered or scrambled with its own checksum.
  std::vector<uint8_t> settings = writeSettingsStream(stored);
  // Checksum of the uncompressed stream; it becomes the header's settings key, the scramble key
  // and the value the reader checks after decoding.
  const uint32_t settingsKey = setupChecksum(settings.data(), settings.size());
  std::optional<std::vector<uint8_t>> block = encodeXz(settings.data(), settings.size(), options.xzPreset);
  if (!block) return failure("the settings could not be compressed");
  if (cipher) {
    *block = encipherWithLength(*cipher, block->data(), block->size());
  } else {
    scrambleWithKey(block->data(), block->size(), settingsKey);
  }
  // Checked after enciphering, which can change the block's size.
  if (block->size() > size_t(kMaxSettingsLength)) return failure("the settings are too large for an installer");

  SetupArchiveHeader header;
  header.engineVersion = options.engineVersion;
  header.productFlags2 = stored.productFlags2;
  header.settingsLength = static_cast<int32_t>(block->size());
  header.settingsKey = settingsKey;
  header.fileCount = static_cast<int32_t>(files.size());
  // Sizes are listed in file order; the reader looks them up by the item's position.
  for (const InstallerFile& file : files) header.fileSizes.push_back(static_cast<int32_t>(file.content.size));
  header.cipherKey = options.cipherKey;
  const uint64_t settingsEnd = header.storedLength() + block->size();

  // The engine image first (its headers are rewritten at the end), then the settings and
  // the payload in the section's raw data.
  std::vector<uint8_t> headers = engineImage;
  // Zero padding up to the raw-data offset, where the section begins.
  headers.resize(plan.rawDataOffset, 0);
  const uint64_t sectionStart = plan.rawDataOffset;
  // The settings go after the room kept for the archive header, which is written once its fields
  // are known.
  if (!sink.writeAt(0, headers.data(), headers.size()) ||
      !sink.writeAt(sectionStart + header.storedLength(), block->data(), block->size())) {
    return failure("the installer could not be written");
  }

  uint64_t inputTotal = 0;
  for (const InstallerFile& file : files) inputTotal += file.content.size;
  // The payload starts right after the settings block; inputTotal is the sum of all content sizes.
  PayloadWriter payload(sink, sectionStart + settingsEnd, options, cipher.get(), inputTotal);
  for (const InstallerFile& file : files) {
    if (auto error = payload.addFile(file)) return failure(*error);
  }
  if (auto error = payload.finish()) return failure(*error);

  const uint64_t dataLength = settingsEnd + payload.length();
  // The data length is stored as a signed 32-bit value.
  if (dataLength > 0x7FFFFFFF) return failure("the installer data is larger than 2 GiB");
  header.payloadLength = static_cast<int32_t>(payload.length());
  header.payloadChecksum = payload.checksum();
  header.dataLength = static_cast<int32_t>(dataLength);

  uint64_t rawSize = 0;
  if (options.placement == PayloadPlacement::InSection) {
    // In-section: the raw size is rounded up to the alignment and its last byte written so the
    // sink reaches it; e.g. dataLength 0x1234 and alignment 0x200 give 0x1400, with the byte at
    // sectionStart + 0x13FF.
    rawSize = alignUp(dataLength, plan.alignment);
    static const uint8_t zero = 0;
    if (rawSize > dataLength && !sink.writeAt(sectionStart + rawSize - 1, &zero, 1)) {
      return failure("the installer could not be written");
    }
  } else {
    // The mapped part holds header and settings; the payload runs on to the end of the
    // file, which must reach at least the end of that aligned part.
    rawSize = alignUp(settingsEnd, plan.alignment);
    // e.g. settingsEnd 0x300 and alignment 0x200 give rawSize 0x400, so the data must be at least
    // 0x400 bytes long.
    if (dataLength < rawSize) {
      return failure("the payload is too small to be placed after the section; place it in the section");
    }
  }
  // The section's raw offset and size are 32-bit fields.
  if (sectionStart + rawSize > 0xFFFFFFFFull) return failure("the installer is larger than 4 GiB");

  addSetupSectionHeader(headers, plan, static_cast<uint32_t>(rawSize));
  // Computed over the headers that already list the new section, so it must follow
  // addSetupSectionHeader.
  header.imageChecksum = engineImageChecksum(headers, plan.peOffset);
  std::vector<uint8_t> headerBytes = writeArchiveHeader(header);
  if (!sink.writeAt(0, headers.data(), headers.size()) ||
      !sink.writeAt(sectionStart, headerBytes.data(), headerBytes.size())) {
    return failure("the installer could not be written");
  }

  uint32_t peSum = 0;
  // The PE checksum covers the finished file, so it is computed last, after every other write.
  if (!peChecksum(sink, plan.peOffset, peSum)) return failure("the installer could not be read back");
  uint8_t peSumBytes[4];
  writeU32Le(peSumBytes, peSum);
  if (!sink.writeAt(plan.peOffset + kPeChecksumOffset, peSumBytes, 4)) return failure("the installer could not be written");

  WriteOutcome outcome;
  outcome.ok = true;
  outcome.installerSize = sink.size();
  return outcome;
}

}  // namespace

FileContent FileContent::fromBytes(std::vector<uint8_t> bytes) {
  // Shared ownership keeps the bytes alive for every copy of the reading function.
  auto shared = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
  FileContent content;
  content.size = shared->size();
  content.readAt = [shared](uint64_t offset, void* destination, size_t length) {
    // Bounds are checked before copying; a read past the end fails.
    if (offset > shared->size() || length > shared->size() - offset) return false;
    std::copy(shared->begin() + offset, shared->begin() + offset + length, static_cast<uint8_t*>(destination));
    return true;
  };
  return content;
}

std::optional<FileContent> FileContent::fromPath(const std::string& path) {
  // Opening at the end makes tellg give the file's size.
  std::ifstream probe(path, std::ios::binary | std::ios::ate);
  if (!probe) return std::nullopt;
  std::streamoff size = probe.tellg();
  if (size < 0) return std::nullopt;
  FileContent content;
  content.size = uint64_t(size);
  // Each read reopens the file by path, so it must still be there when the payload is written;
  // fewer bytes than asked makes the read fail.
  content.readAt = [path](uint64_t offset, void* destination, size_t length) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(std::streamoff(offset));
    in.read(static_cast<char*>(destination), std::streamsize(length));
    return bool(in) && size_t(in.gcount()) == length;
  };
  return content;
}

std::optional<std::string> validateInstallerInput(const InstallProject& project,
                                                  const std::vector<InstallerFile>& files,
                                                  const WriterOptions& options) {
  // e.g. 6 or 6 | 0x80000000 passes; 10 or 0x100 is rejected.
  if ((options.xzPreset & kXzPresetLevelMask) > kMaxXzLevel ||
      (options.xzPreset & ~(kXzPresetLevelMask | kXzPresetExtreme)) != 0) {
    return std::string("the xz preset must be 0 to 9, optionally extreme");
  }
  if (options.chunkSize < kMinChunkSize || options.chunkSize > kMaxChunkSize) {
    return std::string("the chunk size must be 64 bytes to 64 MiB");
  }
  if (options.threads > kMaxThreads) return std::string("at most 64 threads");
  if (options.engineVersion.empty() || options.engineVersion.find('\0') != std::string::npos) {
    return std::string("the engine version text is missing");
  }
  std::string settingsProblem = validateSettings(project);
  if (!settingsProblem.empty()) return settingsProblem;
  // The file count is stored as a signed 32-bit value.
  if (files.size() > 0x7FFFFFFF) return std::string("too many files");
  for (const InstallerFile& file : files) {
    const FileEntry& e = file.entry;
    if (e.name.empty()) return std::string("a file has no name");
    for (const std::string* text : {&e.name, &e.label, &e.shortcutArguments, &e.shortcutWorkingDir}) {
      if (text->find('\0') != std::string::npos) return "the file " + e.name + " has a text with a NUL character";
    }
    for (const std::u16string* text : {&e.shortcutIcon, &e.destination}) {
      if (text->find(u'\0') != std::u16string::npos) return "the file " + e.name + " has a text with a NUL character";
    }
    if (!isKnownDestinationKind(e.destinationKind)) return "the file " + e.name + " has an unknown destination kind";
    if (file.content.size > uint64_t(kMaxFileSize)) return "the file " + e.name + " is larger than 1 GiB";
    // An empty file needs no reading function; any other does.
    if (file.content.size > 0 && !file.content.readAt) return "the file " + e.name + " has no content source";
  }
  return std::nullopt;
}

WriteOutcome writeInstaller(const std::vector<uint8_t>& engineImage, const InstallProject& project,
                            const std::vector<InstallerFile>& files, const WriterOptions& options,
                            const std::string& outputPath) {
  FileSink sink(outputPath);
  if (!sink.isOpen()) return failure("cannot create " + outputPath);
  WriteOutcome outcome = writeTo(sink, engineImage, project, files, options);
  // Flushed only after a successful write; a failed flush turns success into failure.
  if (outcome.ok && !sink.flush()) return failure("the installer could not be written");
  return outcome;
}

WriteOutcome writeInstallerToMemory(const std::vector<uint8_t>& engineImage, const InstallProject& project,
                                    const std::vector<InstallerFile>& files, const WriterOptions& options,
                                    std::vector<uint8_t>& output) {
  // The sink writes into `output`, which then holds the installer.
  MemorySink sink(output);
  return writeTo(sink, engineImage, project, files, options);
}

}  // namespace tessaron
