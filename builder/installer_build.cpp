#include "installer_build.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "file_plan.h"
#include "format/corrupt_codes.h"
#include "format/pe_sections.h"
#include "host_file_source.h"

namespace tessaron::builder {
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kXzExtremeFlag = 0x80000000;  // liblzma's LZMA_PRESET_EXTREME
constexpr unsigned kMaxCompressionThreads = 64;  // the writer's limit; more cores wait

}  // namespace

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
  fs::path partial = output;
  partial += ".partial";
  WriteOutcome outcome = writeInstaller(engineImage, definition.project, *files, options, partial.string());
  if (!outcome.ok) {
    fs::remove(partial, error);
    return failure(outcome.error);
  }
  fs::rename(partial, output, error);
  if (error) {
    std::string reason = error.message();
    fs::remove(partial, error);
    return failure("cannot write " + output.string() + ": " + reason);
  }
  BuildSummary summary;
  summary.fileCount = files->size();
  for (const InstallerFile& file : *files) summary.contentBytes += file.content.size;
  summary.installerSize = outcome.installerSize;
  return summary;
}

}  // namespace tessaron::builder
