// What a project file says, once read: the installation project as the installer will
// store it, the files to gather, and how to pack them. Nothing here has touched the
// product's files yet, apart from the few that a setting names (icons, texts, pictures).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "format/file_entry.h"
#include "format/install_project.h"
#include "toml_reader.h"

namespace tessaron::builder {

// Where a file item's time stamp comes from.
enum class FileTimeSource {
  SourceFile,  // the source file's modification time (UTC)
  Given,       // the project names it
  BuildTime,   // SOURCE_DATE_EPOCH, else the clock
  None,        // no time: the installer leaves the written file's own time
};

// One [[files]] entry: a source path or pattern and the record fields its files share.
struct FileDeclaration {
  std::string keyPath;        // "files[3]", for errors found while gathering
  SourceLocation sourceLocation;
  std::string source;         // path or pattern, "/"-separated, relative to the project
  std::vector<std::string> excludes;
  // The record fields shared by every matching file; `name` is filled per file.
  FileEntry entry;
  FileTimeSource timeSource = FileTimeSource::SourceFile;
  // For the versioned kinds: take the version text from the file when the project gives none.
  bool versionFromFile = false;
};

enum class PayloadCompression { Xz, None };

struct BuildSettings {
  PayloadCompression compression = PayloadCompression::Xz;
  uint32_t xzPreset = 6;
  bool xzExtreme = false;
  uint32_t chunkSize = 4u << 20;
  bool payloadAfterSection = false;
  std::optional<std::array<uint8_t, 8>> cipherKey;
};

// The [signing] table: how the builder signs the installer and the uninstaller it carries.
struct SigningSettings {
  std::filesystem::path pkcs12;       // a PKCS#12 file, or else:
  std::filesystem::path certificate;  // a PEM certificate (chain)
  std::filesystem::path key;          // and its PEM private key
  std::string passwordVariable;       // environment variable holding the password, if any
  std::string timestampUrl;           // empty: no time-stamp server
  std::string description;
  std::string url;
  int64_t signingTime = 0;            // seconds since 1970: the build time
};

struct ProjectDefinition {
  std::filesystem::path folder;  // relative paths in the file are taken against it
  std::string fileName;          // as the user named it, for messages
  InstallProject project;
  std::vector<FileDeclaration> files;
  BuildSettings build;
  std::optional<SigningSettings> signing;
};

// What the environment contributes to a project's meaning: the build time for settings
// that ask for it. Kept apart so that reading a project stays a function of its inputs.
struct BuildEnvironment {
  std::optional<std::string> sourceDateEpoch;  // the variable's value when set
  int64_t now = 0;                             // seconds since 1970, used without it
};

}  // namespace tessaron::builder
