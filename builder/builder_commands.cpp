/*
 * Dispatches a parsed request to the build, inspect or extract routine, and turns each failure
 * into kExitFailure plus one "tessaron-build: reason" line on err. A build loads the project,
 * finds and reads the engine image, then writes the installer while a progress bar on err follows
 * the input bytes. Inspect and extract open the installer file and hand it to the inspection code.
 * Listings and summaries go to out, and --quiet silences the build and extract output.
 */
#include "builder_commands.h"

#include "builder_version.h"
#include "engine_locator.h"
#include "host_file_source.h"
#include "installer_build.h"
#include "installer_inspection.h"
#include "progress_bar.h"
#include "project_file.h"

namespace tessaron::builder {
namespace fs = std::filesystem;

namespace {

int fail(std::ostream& err, const std::string& reason) {
  err << "tessaron-build: " << reason << "\n";
  return kExitFailure;
}

// Each step stops at the first failure, so a broken project is reported before any engine is
// looked for. The thread count falls back to context.cores when --threads was not given.
int build(const CliRequest& request, const BuilderContext& context, std::ostream& out, std::ostream& err) {
  BuildEnvironment environment{context.sourceDateEpoch, context.now};
  Result<ProjectDefinition> definition = loadProjectFile(request.project, request.project, environment);
  if (!definition) return fail(err, definition.reason());

  Result<fs::path> engine = locateEngine({request.engine ? std::optional<fs::path>(*request.engine) : std::nullopt,
                                          context.engineVariable, context.builderFolder});
  if (!engine) return fail(err, engine.reason());
  Result<std::vector<uint8_t>> image = readEngineImage(*engine);
  if (!image) return fail(err, image.reason());

  // The bar is live only when context says standard error is a terminal and --quiet is absent.
  ProgressBar bar(err, context.progressTerminal && !request.quiet);
  // Forwards the input bytes done and the total to the bar; the callback always returns false.
  auto progress = [&bar](const WriterProgress& step) {
    bar.update(step.inputBytesDone, step.inputBytesTotal);
    return false;
  };
  Result<BuildSummary> summary = buildInstaller(*definition, *image, request.output,
                                                request.threads.value_or(context.cores), progress);
  // Runs before the result is checked, so a failed build also closes the progress line before the
  // error is written to the same stream.
  bar.finish();
  if (!summary) return fail(err, summary.reason());
  if (!request.quiet) {
    out << "wrote " << request.output << ": " << summary->fileCount << " file(s), "
        << formatByteCount(summary->contentBytes) << " of content, installer "
        << formatByteCount(summary->installerSize) << "\n";
  }
  return kExitSuccess;
}

int inspect(const CliRequest& request, std::ostream& out, std::ostream& err) {
  std::unique_ptr<HostFileSource> installer = HostFileSource::open(request.installer);
  // open gives null when the file cannot be opened, and the error then names only the path.
  if (!installer) return fail(err, "cannot open " + request.installer);
  Result<InstallerContents> contents = inspectInstaller(*installer);
  if (!contents) return fail(err, request.installer + ": " + contents.reason());
  out << describeInstaller(*contents);
  return kExitSuccess;
}

int extract(const CliRequest& request, std::ostream& out, std::ostream& err) {
  std::unique_ptr<HostFileSource> installer = HostFileSource::open(request.installer);
  if (!installer) return fail(err, "cannot open " + request.installer);
  Result<std::vector<ExtractedFile>> files = extractInstaller(*installer, request.folder);
  if (!files) return fail(err, request.installer + ": " + files.reason());
  // With --quiet a successful extraction prints nothing at all, not even the file count.
  if (!request.quiet) {
    for (const ExtractedFile& file : *files) out << file.path.string() << "\n";
    out << "extracted " << files->size() << " file(s) to " << request.folder << "\n";
  }
  return kExitSuccess;
}

}  // namespace

int runCommand(const CliRequest& request, const BuilderContext& context, std::ostream& out,
               std::ostream& err) {
  switch (request.command) {
    case CliCommand::Version:
      out << "tessaron-build " << kBuilderVersion << "\n";
      return kExitSuccess;
    case CliCommand::Help:
      out << usageText();
      return kExitSuccess;
    case CliCommand::Build: return build(request, context, out, err);
    case CliCommand::Inspect: return inspect(request, out, err);
    case CliCommand::Extract: return extract(request, out, err);
  }
  // Reached only by a command value outside the five handled cases.
  return kExitFailure;
}

}  // namespace tessaron::builder
