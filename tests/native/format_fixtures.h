// Shared fixtures of the data-block tests: a small engine image, a project with every field
// set to something other than its default, and helpers that build and damage installers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format/install_project.h"
#include "format/installer_writer.h"
#include "format/pe_sections.h"

namespace tessaron::fixtures {

// A 32-bit PE image with four sections (file alignment 0x200, section alignment 0x1000)
// and room for more section headers; not runnable, but laid out like the engine.
std::vector<uint8_t> smallEngineImage();

// A project that passes validation, with every field distinct from its default.
InstallProject fullProject();

// The smallest valid project: one language, one message.
InstallProject minimalProject();

// A file item with the given name and content; other fields varied by `index`.
InstallerFile fileWithContent(const std::string& name, std::vector<uint8_t> content, int index = 0);

// Deterministic bytes that do not compress (for payloads larger than a chunk).
std::vector<uint8_t> noiseBytes(size_t length, uint32_t seed);

// Writes an installer into memory; fails the current test when the writer fails.
std::vector<uint8_t> buildInstaller(const InstallProject& project, const std::vector<InstallerFile>& files,
                                    const WriterOptions& options = WriterOptions());

// The .setup section of an installer in memory.
PeSectionLocation setupSectionOf(const std::vector<uint8_t>& installer);

// Little-endian access to an installer's bytes.
uint32_t u32At(const std::vector<uint8_t>& bytes, size_t offset);
void putU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);

}  // namespace tessaron::fixtures
