// Carrying out a parsed command line: build, inspect, extract. Everything the commands take
// from the process (environment variables, the clock, where the builder lives, whether
// standard error is a terminal) arrives in BuilderContext, so the commands are testable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "builder_cli.h"

namespace tessaron::builder {

struct BuilderContext {
  std::optional<std::string> engineVariable;   // TESSARON_ENGINE
  std::optional<std::string> sourceDateEpoch;  // SOURCE_DATE_EPOCH
  int64_t now = 0;                             // seconds since 1970
  std::optional<std::filesystem::path> builderFolder;
  bool progressTerminal = false;               // standard error shows a live progress bar
  unsigned cores = 1;
};

// Runs the command; reports on `out` (listings, summaries) and `err` (progress and the
// one-line "tessaron-build: reason" of a failure). Returns the exit code.
int runCommand(const CliRequest& request, const BuilderContext& context, std::ostream& out,
               std::ostream& err);

}  // namespace tessaron::builder
