// `inspect` and `extract`: reading a finished installer with the engine's own reader,
// checking all of it, and listing or writing out what it holds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "format/byte_source.h"
#include "format/corrupt_codes.h"
#include "format/data_block.h"
#include "format/file_entry.h"
#include "format/install_project.h"
#include "result.h"

namespace tessaron::builder {

struct InspectedFile {
  FileEntry entry;
  uint64_t size = 0;
};

struct InstallerContents {
  uint64_t installerSize = 0;
  SetupArchiveHeader header;
  InstallProject project;
  std::vector<InspectedFile> files;
};

// What a numbered corrupt-installer code means, for people debugging a release.
std::string describeCorruptCode(CorruptCode code);

// Reads and checks the whole installer: the .setup section, the header, the settings and
// their checksum, the engine image checksum when the installer checks it, the payload's
// length and checksum, and every chunk and file with its checksum. Fails with what is
// wrong (with the installer's numbered code when it has one).
Result<InstallerContents> inspectInstaller(ByteSource& installer);

// The listing `inspect` prints: product, options, languages, items and every file.
std::string describeInstaller(const InstallerContents& contents);

struct ExtractedFile {
  std::string storedName;           // as the installer names it (UTF-8)
  std::filesystem::path path;       // where it was written
};

// Checks the installer as inspectInstaller does and writes every file's content below
// `folder`, at its stored name ("sub\a.txt" -> folder/sub/a.txt). A file is put in place
// only after its checksum has passed. A stored name that would leave `folder` (absolute,
// "..", a drive) stops the extraction; two entries with the same name get the second one
// renamed "name (entry N).ext" rather than overwritten.
Result<std::vector<ExtractedFile>> extractInstaller(ByteSource& installer,
                                                    const std::filesystem::path& folder);

// The relative path an entry's stored name extracts to, or nothing when it is unsafe.
std::optional<std::filesystem::path> safeRelativePath(const std::string& storedName);

}  // namespace tessaron::builder
