// The builder's command line: what the user asked for, parsed from the arguments alone.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "result.h"

namespace tessaron::builder {

// Exit codes of tessaron-build.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;  // the build, inspection or extraction failed
constexpr int kExitUsage = 2;    // the command line itself is wrong

enum class CliCommand { Build, Inspect, Extract, Version, Help };

struct CliRequest {
  CliCommand command = CliCommand::Help;
  std::string project;                // build: the project file
  std::string output = "Setup.exe";   // build: -o
  std::optional<std::string> engine;  // build: --engine
  std::optional<unsigned> threads;    // build: --threads (default: every core)
  bool quiet = false;                 // no progress bar and no summary
  std::string installer;              // inspect, extract
  std::string folder;                 // extract
};

// `args` without the program name. Forms:
//   [build] PROJECT.toml [-o OUT.exe] [--engine PATH] [--threads N] [--quiet]
//   inspect SETUP.exe
//   extract SETUP.exe DIR [--quiet]
//   --version | --help
Result<CliRequest> parseCommandLine(const std::vector<std::string>& args);

std::string usageText();

}  // namespace tessaron::builder
