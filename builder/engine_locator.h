// Finding the engine image that an installer is a copy of. In order: the --engine option,
// the TESSARON_ENGINE environment variable, TessaronSetup.exe beside the builder, and the
// build tree's layout (<builder folder>/../../win/bin/TessaronSetup.exe).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "result.h"

namespace tessaron::builder {

inline constexpr char kEngineFileName[] = "TessaronSetup.exe";
inline constexpr char kEngineVariable[] = "TESSARON_ENGINE";

struct EngineSearch {
  std::optional<std::filesystem::path> option;        // --engine
  std::optional<std::string> environment;             // TESSARON_ENGINE, when set
  std::optional<std::filesystem::path> builderFolder; // where tessaron-build lives
};

// The first place that applies. A path given explicitly (option or variable) must exist;
// it is never passed over for a later place. Fails naming every place that was tried.
Result<std::filesystem::path> locateEngine(const EngineSearch& search);

}  // namespace tessaron::builder
