// Writing an installer: the bare engine image plus one .setup section that holds the
// header, the settings block and the payload (layout: docs/data-block-format.md and
// format/data_block.h). The same inputs always give the same bytes: nothing of the clock,
// the host's time zone, randomness or the order of a directory listing reaches the output,
// and the per-chunk compression gives the same result with any thread count.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "format/data_block.h"
#include "format/file_entry.h"
#include "format/install_project.h"

namespace tessaron {

// Where one file's content comes from. The writer reads it in pieces of at most one chunk,
// so a file of any size never has to be in memory whole.
struct FileContent {
  uint64_t size = 0;
  // Reads exactly `length` bytes at `offset`; false on failure (the write then fails with
  // a message naming the file).
  std::function<bool(uint64_t offset, void* destination, size_t length)> readAt;

  static FileContent fromBytes(std::vector<uint8_t> bytes);
  // A host file, opened on each read; `size` is taken now. Nothing when it cannot be
  // opened or sized.
  static std::optional<FileContent> fromPath(const std::string& path);
};

// One file item in payload order: its record fields and its content.
struct InstallerFile {
  FileEntry entry;
  FileContent content;
};

enum class PayloadPlacement {
  InSection,     // the payload follows the settings inside the mapped .setup section
  AfterSection,  // the payload runs from the end of the settings to the end of the file
};

struct WriterProgress {
  uint64_t inputBytesDone = 0;   // file content and record bytes handed to the chunks
  uint64_t inputBytesTotal = 0;
  uint64_t outputBytes = 0;      // bytes of the installer written so far
};

struct WriterOptions {
  uint32_t xzPreset = 6;                  // 0..9, optionally | 0x80000000 (extreme)
  uint32_t chunkSize = 1u << 20;          // record-stream bytes per payload chunk, >= 64
  bool compressPayload = true;            // chunks as xz streams (first option word 0x20)
  PayloadPlacement placement = PayloadPlacement::InSection;
  std::optional<std::array<uint8_t, 8>> cipherKey;  // Blowfish instead of scrambling
  unsigned threads = 1;                   // chunks compressed side by side
  std::string engineVersion = kArchiveEngineVersion;  // of the engine image given
  // Called now and then from the writing thread; returning true cancels the write.
  std::function<bool(const WriterProgress&)> progress;
};

struct WriteOutcome {
  bool ok = false;
  std::string error;        // what went wrong, for the user; empty when ok
  uint64_t installerSize = 0;
};

// Checks everything the reader would reject or cannot represent: counts and ranges of the
// settings (the same limits as the numbered corrupt-installer codes), file names, kinds,
// sizes, message-table shape, options. Returns the first problem as a sentence.
std::optional<std::string> validateInstallerInput(const InstallProject& project,
                                                  const std::vector<InstallerFile>& files,
                                                  const WriterOptions& options);

// Writes the installer to `outputPath` (replaced). The option-dependent storage settings
// override what `project` says: the first option word's 0x20 follows compressPayload,
// ProductFlags2's 0x1000 follows cipherKey, and PayloadInFile follows placement; every
// other field, productFlags2 included, is written as given. `engineImage` must be a PE image with room in its
// headers for one more section header and no .setup section.
WriteOutcome writeInstaller(const std::vector<uint8_t>& engineImage, const InstallProject& project,
                            const std::vector<InstallerFile>& files,
                            const WriterOptions& options, const std::string& outputPath);

// The same into memory, for tests and small installers.
WriteOutcome writeInstallerToMemory(const std::vector<uint8_t>& engineImage,
                                    const InstallProject& project,
                                    const std::vector<InstallerFile>& files,
                                    const WriterOptions& options, std::vector<uint8_t>& output);

}  // namespace tessaron
