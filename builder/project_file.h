// Reading a project file (TOML) into a ProjectDefinition. docs/project-format.md describes
// every key; this is the one place that knows the file's shape.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "project_definition.h"
#include "result.h"

namespace tessaron::builder {

// Reads the project at `path`. `displayName` is how errors name the file (the path as the
// user typed it). Every failure is one line: "project.toml:12:5: files[3].kind: ...".
Result<ProjectDefinition> loadProjectFile(const std::filesystem::path& path,
                                          const std::string& displayName,
                                          const BuildEnvironment& environment);

// The same for a project given as text; relative paths are taken against `folder`.
Result<ProjectDefinition> parseProjectText(std::string_view text, const std::string& displayName,
                                           const std::filesystem::path& folder,
                                           const BuildEnvironment& environment);

}  // namespace tessaron::builder
