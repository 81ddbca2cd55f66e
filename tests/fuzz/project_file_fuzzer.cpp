// libFuzzer target over the builder's reading of a project file: any text must end with a
// project or one error line naming file, line and field, never with a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tessaron::builder;
  // Relative file names point into an empty folder of its own, so they are not found.
  static const std::filesystem::path folder = [] {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "tessaron-project-fuzz";
    std::filesystem::create_directories(path);
    return path;
  }();
  const BuildEnvironment environment{std::nullopt, 1700000000};
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Result<ProjectDefinition> project = parseProjectText(text, "project.toml", folder, environment);
  if (!project && project.reason().rfind("project.toml", 0) != 0) __builtin_trap();
  return 0;
}
