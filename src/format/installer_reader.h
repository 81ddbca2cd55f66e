// Reading an installer completely: the .setup section, its header, the settings (checked
// against their checksum) and, on request, the payload with every chunk and file checked.
// The engine's start-up, `tessaron-build inspect` and `extract`, and the tests all read
// through this one class; only the engine turns its exceptions into the fatal box.
//
// Errors: a damaged item throws CorruptInstaller with its numbered code; a header written
// by another engine version throws EngineVersionMismatch; a payload that cannot be read
// from the file throws ArchiveReadFailed. Nothing is trusted before it is checked, and no
// read goes past the bytes that exist.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "format/byte_source.h"
#include "format/corrupt_codes.h"
#include "format/data_block.h"
#include "format/engine_image.h"
#include "format/file_entry.h"
#include "format/install_project.h"
#include "format/payload.h"
#include "format/pe_sections.h"

namespace tessaron {

// How many bytes of a section a loader maps: its virtual size, or its raw size when the
// virtual size is 0. The engine views its own mapped section with this length.
uint32_t mappedSectionLength(const PeSectionLocation& section);

// One file item with its whole content (for callers that want it in memory).
struct FileRecord {
  FileEntry entry;
  std::vector<uint8_t> content;
};

// A file's content reaches its sink in pieces of at most this size.
constexpr size_t kFileContentPiece = 256 * 1024;

// Receives a file's content in order, in pieces of any size.
using ContentSink = std::function<void(const uint8_t* data, size_t length)>;

class InstallerReader {
 public:
  // `file` is the whole installer and must outlive the reader. `mappedImage`, when given,
  // is the installer as the loader mapped it, from its base address to SizeOfImage (the
  // engine passes its own module); the header, the settings and an in-section payload are
  // then read from the mapped section. Without it they are read from `file` at the
  // section's raw-data offset, zero-filled as a loader would.
  explicit InstallerReader(ByteSource& file, ByteSource* mappedImage = nullptr);
  ~InstallerReader();
  InstallerReader(const InstallerReader&) = delete;
  InstallerReader& operator=(const InstallerReader&) = delete;

  // Finds the .setup section (43, 44; 9 and 10 for its raw-data offset), reads and checks
  // the header against `engineVersion`, decodes the settings (47), reads them into the
  // project (19, 24, 26, 30, 31, 32, 36..39, 41, 48) and checks their checksum (25).
  // Returns false when the file has no .setup section.
  bool open(const std::string& engineVersion);

  const PeSectionLocation& section() const { return section_; }
  const SetupArchiveHeader& header() const { return header_; }
  // As stored: no defaults filled in, no silent forcing (format/project_defaults.h).
  const InstallProject& project() const { return project_; }
  const std::vector<uint8_t>& decodedSettings() const { return decodedSettings_; }

  // The bare engine image (35, 40, 42), the image checksum checked when the second option
  // word has 0x1. Call after open().
  EngineImage cutEngineImage() const;

  // Checks the payload area's length (46) and its checksum as a whole (55), reading it in
  // pieces; then the file records can be read. Call after open(), once.
  void preparePayload();

  // Reads the next file item's fields; its content follows through readFileContent (or is
  // checked and skipped when the next item is begun). Checks 61..63, 60, 70..72. Returns
  // false after the last item once nothing remains (80, 83), and then stops reading.
  bool beginFile(FileEntry& entry);
  // The begun item's content to `sink` in pieces, then its checksum (100: the sink has
  // then seen unchecked bytes, which the caller must discard).
  void readFileContent(const ContentSink& sink);
  // The begun item's content size as the header lists it.
  int32_t fileContentSize() const { return contentSize_; }

  // beginFile and readFileContent in one.
  bool nextFile(FileEntry& entry, const ContentSink& sink);

  // nextFile with the content collected in memory; nothing after the last entry.
  std::optional<FileRecord> nextFileRecord();

  int filesRead() const { return filesRead_; }

 private:
  ByteSource& file_;
  ByteSource* mappedImage_;
  std::unique_ptr<ByteSource> sectionSource_;
  PeSectionLocation section_;
  SetupArchiveHeader header_;
  InstallProject project_;
  std::vector<uint8_t> decodedSettings_;
  uint32_t settingsEnd_ = 0;
  std::unique_ptr<Blowfish> cipher_;
  std::unique_ptr<ByteSource> payloadSection_;
  std::unique_ptr<ByteWindow> payloadArea_;
  std::unique_ptr<PayloadReader> payload_;
  int filesRead_ = 0;
  uint64_t recordLeft_ = 0;
  int32_t contentSize_ = 0;
  bool contentPending_ = false;
};

}  // namespace tessaron
