/*
 * Turns a project definition and an engine image into a finished installer on disk. buildInstaller
 * gathers and validates the files and derives the writer options. When signing is configured, it
 * also prepares and signs an uninstaller image that goes inside the project. It then writes the
 * installer to a .partial file, signs that, and renames the result to the output name. Every
 * intermediate file is registered with one ScratchFiles object, whose destructor deletes them on
 * each return path.
 */
#include "installer_build.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <list>
#include <system_error>

#include "code_signing.h"
#include "file_plan.h"
#include "format/corrupt_codes.h"
#include "format/option_bits.h"
#include "format/pe_sections.h"
#include "host_file_source.h"
#include "uninstaller_image.h"

namespace tessaron::builder {
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kXzExtremeFlag = 0x80000000;  // liblzma's LZMA_PRESET_EXTREME
constexpr unsigned kMaxCompressionThreads = 64;  // the writer's limit; more cores wait

// Appends to the whole name rather than replacing the extension: "out/Setup.exe" with ".partial"
// becomes "out/Setup.exe.partial".
fs::path withSuffix(const fs::path& path, const char* suffix) {
  fs::path result = path;
  result += suffix;
  return result;
}

// Truncates any existing file. The state is checked only after close, so a failure while flushing
// is reported too. A file that could not be opened also fails here, because writing to it sets the
// failure state.
Status writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  stream.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  stream.close();
  if (!stream) return failure("cannot write " + path.string());
  return done();
}

// Only a failed state without end of file counts as an error, which covers a file that could not
// be opened. An empty file yields an empty vector.
Result<std::vector<uint8_t>> readBytes(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  if (!stream && !stream.eof()) return failure("cannot read " + path.string());
  return bytes;
}

// Files of a build in progress, removed whatever way the build ends.
class ScratchFiles {
 public:
  // Removal errors are swallowed. A path that was renamed to the output, or never created, no
  // longer exists, so the finished installer survives while leftovers go.
  ~ScratchFiles() {
    std::error_code ignored;
    for (const fs::path& path : paths_) fs::remove(path, ignored);
  }
  const fs::path& add(fs::path path) {
    paths_.push_back(std::move(path));
    return paths_.back();
  }

 private:
  std::list<fs::path> paths_;  // a list: add() hands out references that must stay valid
};

// The uninstaller the installer carries when it is signed: prepared here and signed with
// the same certificate, so that the engine only has to write its bytes.
Result<std::vector<uint8_t>> signedUninstaller(const ProjectDefinition& definition,
                                               const std::vector<uint8_t>& engineImage, const fs::path& output,
                                               ScratchFiles& scratch) {
  Result<std::vector<uint8_t>> prepared = prepareUninstallerImage(engineImage, definition.project.uninstallerIcon);
  if (!prepared) return failure(definition.fileName + ": " + prepared.reason());
  const fs::path& unsigned_ = scratch.add(withSuffix(output, ".uninstaller.partial"));
  const fs::path& signed_ = scratch.add(withSuffix(output, ".uninstaller-signed.partial"));
  std::error_code ignored;
  // Clears a signed file left at this path by an earlier run, so readBytes below only sees what
  // this signing wrote.
  fs::remove(signed_, ignored);
  if (Status written = writeBytes(unsigned_, *prepared); !written) return failure(written.reason());
  if (Status signedOk = signProgram(*definition.signing, unsigned_, signed_, "the uninstaller"); !signedOk) {
    return failure(signedOk.reason());
  }
  return readBytes(signed_);
}

}  // namespace

// Example: preset 6 with xzExtreme gives 6 | 0x80000000; threads 0 becomes 1 and 128 becomes 64.
// Payload compression is on only for the Xz setting, and the caller sets the progress callback.
WriterOptions writerOptionsFor(const BuildSettings& build, unsigned threads) {
  WriterOptions options;
  options.xzPreset = build.xzPreset | (build.xzExtreme ? kXzExtremeFlag : 0);
  options.chunkSize = build.chunkSize;
  options.compressPayload = build.compression == PayloadCompression::Xz;
  options.placement = build.payloadAfterSection ? PayloadPlacement::AfterSection : PayloadPlacement::InSection;
  options.cipherKey = build.cipherKey;
  options.threads = std::clamp(threads, 1u, kMaxCompressionThreads);
  return options;
}

Result<std::vector<uint8_t>> readEngineImage(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return failure("cannot open the engine " + path.string());
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  if (stream.bad()) return failure("cannot read the engine " + path.string());
  MemoryByteSource source(bytes);
  try {
    // A missing "MZ" marker is thrown as a CorruptInstaller so that it ends in the same catch, and
    // message, as headers that findPeSection rejects.
    if (bytes.size() < 2 || bytes[0] != 'M' || bytes[1] != 'Z') throw CorruptInstaller(CorruptCode::BadPeHeaderOffset);
    if (findPeSection(source, kSetupSectionName)) {
      return failure("the engine " + path.string() +
                     " already carries installation data; use the bare TessaronSetup.exe");
    }
  } catch (const CorruptInstaller&) {
    return failure("the engine " + path.string() + " is not a Windows program");
  }
  return bytes;
}

// Validation runs before any file is created. The uninstaller is signed before the installer is
// written, because its bytes go inside. The installer itself is signed only once it is complete.
Result<BuildSummary> buildInstaller(const ProjectDefinition& definition,
                                    const std::vector<uint8_t>& engineImage, const fs::path& output,
                                    unsigned threads,
                                    std::function<bool(const WriterProgress&)> progress) {
  Result<std::vector<InstallerFile>> files = gatherFiles(definition);
  if (!files) return failure(files.reason());
  WriterOptions options = writerOptionsFor(definition.build, threads);
  options.progress = std::move(progress);
  if (auto problem = validateInstallerInput(definition.project, *files, options)) {
    return failure(definition.fileName + ": " + *problem);
  }

  std::error_code error;
  if (output.has_parent_path()) fs::create_directories(output.parent_path(), error);
  if (error) return failure("cannot create the folder " + output.parent_path().string() + ": " + error.message());
  ScratchFiles scratch;
  // A copy, because the definition is const and the signed uninstaller image must be stored in the
  // project that gets written.
  InstallProject project = definition.project;
  if (definition.signing && (project.firstOptionWord() & kFirstCreateUninstaller)) {
    Result<std::vector<uint8_t>> uninstaller = signedUninstaller(definition, engineImage, output, scratch);
    if (!uninstaller) return failure(uninstaller.reason());
    project.extra.uninstallerImage = std::move(*uninstaller);
  }
  const fs::path& partial = scratch.add(withSuffix(output, ".partial"));
  WriteOutcome outcome = writeInstaller(engineImage, project, *files, options, partial.string());
  if (!outcome.ok) return failure(outcome.error);
  // Points at whichever scratch file holds the final bytes: the unsigned .partial, or the signed
  // copy when signing runs.
  const fs::path* finished = &partial;
  if (definition.signing) {
    // Signed last: the signature covers the data block, and the engine's image checksum
    // leaves out the certificate entry that signing fills in.
    finished = &scratch.add(withSuffix(output, ".signed.partial"));
    fs::remove(*finished, error);
    if (Status signedOk = signProgram(*definition.signing, partial, *finished, "the installer"); !signedOk) {
      return failure(signedOk.reason());
    }
    // Signing changes the file, so the reported size comes from the signed file rather than from
    // the writer.
    outcome.installerSize = fs::file_size(*finished, error);
  }
  // After this rename, ScratchFiles finds nothing at the moved path and so leaves the output in
  // place.
  fs::rename(*finished, output, error);
  if (error) return failure("cannot write " + output.string() + ": " + error.message());
  BuildSummary summary;
  summary.fileCount = files->size();
  for (const InstallerFile& file : *files) summary.contentBytes += file.content.size;
  summary.installerSize = outcome.installerSize;
  return summary;
}

}  // namespace tessaron::builder
