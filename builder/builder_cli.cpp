/*
 * Turns the builder's argument list into a CliRequest and never touches the file system.
 * parseCommandLine first settles the command from the first argument. It then walks the remaining
 * arguments, taking the options that belong to that command and collecting everything else as
 * positionals, whose count must then match the command exactly. parseThreads checks the --threads
 * value against kMaxThreads.
 */
#include "builder_cli.h"

namespace tessaron::builder {

namespace {

constexpr unsigned kMaxThreads = 64;  // the writer compresses at most this many chunks at once

// Accepts only one to three plain decimal digits, so signs, spaces and hex digits are refused and
// the running value cannot overflow; leading zeros pass. Examples: "8" gives 8 and "064" gives 64,
// while "65" and "0" give nothing and "1000" already fails on its length.
std::optional<unsigned> parseThreads(const std::string& text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value == 0 || value > kMaxThreads) return std::nullopt;
  return value;
}

}  // namespace

std::string usageText() {
  return "usage: tessaron-build PROJECT.toml [-o OUT.exe] [--engine PATH] [--threads N] [--quiet]\n"
         "       tessaron-build inspect SETUP.exe\n"
         "       tessaron-build extract SETUP.exe DIR [--quiet]\n"
         "       tessaron-build --version\n";
}

Result<CliRequest> parseCommandLine(const std::vector<std::string>& args) {
  CliRequest request;
  if (args.empty()) return failure("no project file given");
  size_t at = 0;
  const std::string& first = args[0];
  // These forms stand alone: "--version x" fails on its second argument instead of ignoring it.
  if (first == "--version" || first == "--help" || first == "-h") {
    if (args.size() > 1) return failure("unexpected argument \"" + args[1] + "\"");
    request.command = first == "--version" ? CliCommand::Version : CliCommand::Help;
    return request;
  }
  // Without a command word the first argument is not consumed, so "tessaron-build app.toml" takes
  // app.toml as the project file of a build.
  if (first == "inspect" || first == "extract" || first == "build") {
    request.command = first == "inspect" ? CliCommand::Inspect
                      : first == "extract" ? CliCommand::Extract
                                           : CliCommand::Build;
    ++at;
  } else {
    request.command = CliCommand::Build;
  }

  std::vector<std::string> positional;
  for (; at < args.size(); ++at) {
    const std::string& arg = args[at];
    // Takes the argument after the option and moves `at` onto it, so the loop's own increment
    // continues with the next unread argument; an option that ends the list fails with "needs a
    // value".
    auto value = [&](const char* option) -> Result<std::string> {
      if (at + 1 >= args.size()) return failure(std::string(option) + " needs a value");
      return args[++at];
    };
    // Options may stand before or after the positionals, and a repeated option keeps its last
    // value. --quiet is accepted with every command, including inspect.
    if (arg == "--quiet" || arg == "-q") {
      request.quiet = true;
    } else if (request.command == CliCommand::Build && (arg == "-o" || arg == "--output")) {
      Result<std::string> output = value("-o");
      if (!output) return failure(output.reason());
      request.output = *output;
    } else if (request.command == CliCommand::Build && arg == "--engine") {
      Result<std::string> engine = value("--engine");
      if (!engine) return failure(engine.reason());
      request.engine = *engine;
    } else if (request.command == CliCommand::Build && arg == "--threads") {
      Result<std::string> count = value("--threads");
      if (!count) return failure(count.reason());
      request.threads = parseThreads(*count);
      if (!request.threads) return failure("--threads needs a number from 1 to 64");
    } else if (arg.size() > 1 && arg[0] == '-') {
      return failure("unknown option \"" + arg + "\"");
    } else {
      positional.push_back(arg);
    }
  }
  // Extract needs an installer and a folder, while build and inspect need one path each; Version
  // and Help have already returned above.
  size_t wanted = request.command == CliCommand::Extract ? 2 : 1;
  if (positional.size() < wanted) {
    return failure(request.command == CliCommand::Build     ? "no project file given"
                   : request.command == CliCommand::Inspect ? "no installer given"
                                                            : "extract needs an installer and a folder");
  }
  // Too many positionals are reported by naming the first surplus one, e.g. positional[1] for a
  // build.
  if (positional.size() > wanted) return failure("unexpected argument \"" + positional[wanted] + "\"");
  if (request.command == CliCommand::Build) {
    request.project = positional[0];
  } else {
    request.installer = positional[0];
    if (request.command == CliCommand::Extract) request.folder = positional[1];
  }
  return request;
}

}  // namespace tessaron::builder
