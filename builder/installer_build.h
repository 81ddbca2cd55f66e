// Building an installer: the engine image, the project and the gathered files written as
// one Setup.exe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "format/installer_writer.h"
#include "project_definition.h"
#include "result.h"

namespace tessaron::builder {

// The writer's options from the project's [build] table; `threads` chunks are compressed
// side by side (the bytes written do not depend on it).
WriterOptions writerOptionsFor(const BuildSettings& build, unsigned threads);

// The engine image's bytes. Fails when the file cannot be read, is not a Windows program,
// or already carries installation data (an installer rather than the bare engine).
Result<std::vector<uint8_t>> readEngineImage(const std::filesystem::path& path);

struct BuildSummary {
  size_t fileCount = 0;
  uint64_t contentBytes = 0;
  uint64_t installerSize = 0;
};

// Gathers the files, checks the whole input and writes the installer to `output` (its
// folder is created). The installer appears under its name only when it is complete: a
// failed build leaves no file behind that could be mistaken for a good one.
Result<BuildSummary> buildInstaller(const ProjectDefinition& definition,
                                    const std::vector<uint8_t>& engineImage,
                                    const std::filesystem::path& output, unsigned threads,
                                    std::function<bool(const WriterProgress&)> progress);

}  // namespace tessaron::builder
