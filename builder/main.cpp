// tessaron-build: turns a project file and the product's files into one Setup.exe, and
// inspects or unpacks finished installers. This file only gathers what the process offers
// (arguments, environment, clock, terminal) and hands it to the builder library.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <thread>

#include "builder_commands.h"
#include "engine_locator.h"

namespace {

std::optional<std::string> environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

std::optional<std::filesystem::path> builderFolder(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argv0, error);
  if (error) return std::nullopt;
  return self.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tessaron::builder;
  std::vector<std::string> args(argv + 1, argv + argc);
  Result<CliRequest> request = parseCommandLine(args);
  if (!request) {
    std::cerr << "tessaron-build: " << request.reason() << "\n" << usageText();
    return kExitUsage;
  }
  BuilderContext context;
  context.engineVariable = environmentValue(kEngineVariable);
  context.sourceDateEpoch = environmentValue("SOURCE_DATE_EPOCH");
  context.now = std::chrono::duration_cast<std::chrono::seconds>(
                    std::chrono::system_clock::now().time_since_epoch()).count();
  context.builderFolder = builderFolder(argv[0]);
  context.progressTerminal = isatty(STDERR_FILENO) != 0;
  context.cores = std::max(1u, std::thread::hardware_concurrency());
  return runCommand(*request, context, std::cout, std::cerr);
}
