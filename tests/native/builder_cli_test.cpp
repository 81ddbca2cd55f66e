// The command line, finding the engine, the progress line, option words, and whole runs of
// the three commands with their exit codes and messages.
#include <gtest/gtest.h>

#include <sstream>

#include "builder_cli.h"
#include "builder_commands.h"
#include "builder_test_support.h"
#include "engine_locator.h"
#include "format/option_bits.h"
#include "option_names.h"
#include "progress_bar.h"
#include "project_file.h"

namespace tessaron::builder {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

// Each row is run through parseCommandLine and must give either exactly the expected error text or
// the expected command and two paths. The rows show that a bare project with no command word is
// read as a build, that a build without -o gets the output "Setup.exe", and that inspect rejects
// the build-only -o option.
TEST(BuilderCli, CommandLines) {
  struct Case {
    std::vector<std::string> args;
    std::string error;  // empty: parses
    // Error rows leave the command and both paths at these defaults; the loop skips to the next
    // row before reading them, so the defaults never matter for those rows.
    CliCommand command = CliCommand::Build;
    std::string first = "";   // project or installer
    std::string second = "";  // output or folder
  };
  // The "--threads 0" row shows the accepted thread range is 1 to 64, so both 0 and 65 would fail
  // with the same message.
  const Case cases[] = {
      {{"p.toml"}, "", CliCommand::Build, "p.toml", "Setup.exe"},
      {{"p.toml", "-o", "out/x.exe"}, "", CliCommand::Build, "p.toml", "out/x.exe"},
      {{"build", "p.toml", "--output", "x.exe", "--quiet"}, "", CliCommand::Build, "p.toml", "x.exe"},
      {{"inspect", "s.exe"}, "", CliCommand::Inspect, "s.exe", ""},
      {{"extract", "s.exe", "dir"}, "", CliCommand::Extract, "s.exe", "dir"},
      {{"--version"}, "", CliCommand::Version, "", ""},
      {{}, "no project file given"},
      {{"p.toml", "-o"}, "-o needs a value"},
      {{"p.toml", "--threads", "0"}, "--threads needs a number from 1 to 64"},
      {{"p.toml", "--frobnicate"}, "unknown option \"--frobnicate\""},
      {{"p.toml", "q.toml"}, "unexpected argument \"q.toml\""},
      {{"inspect"}, "no installer given"},
      {{"extract", "s.exe"}, "extract needs an installer and a folder"},
      {{"inspect", "s.exe", "-o", "x"}, "unknown option \"-o\""},
  };
  for (const Case& c : cases) {
    Result<CliRequest> request = parseCommandLine(c.args);
    // The label only tells rows apart by their first argument, and many rows begin with "p.toml",
    // so a failure message can point at several rows.
    std::string label = c.args.empty() ? "(none)" : c.args.front();
    if (!c.error.empty()) {
      // ASSERT returns from the whole test body, so an error row that wrongly parses also skips
      // every later row; the EXPECT on the reason only reports and goes on.
      ASSERT_FALSE(request) << label;
      EXPECT_EQ(request.reason(), c.error) << label;
      continue;
    }
    ASSERT_TRUE(request) << label << ": " << request.reason();
    EXPECT_EQ(request->command, c.command) << label;
    // Which fields are compared depends on the command: build fills project and output, inspect
    // and extract fill installer and folder (inspect leaves folder empty), and version is checked
    // by its command alone.
    if (c.command == CliCommand::Build) {
      EXPECT_EQ(request->project, c.first);
      EXPECT_EQ(request->output, c.second);
    } else if (c.command != CliCommand::Version) {
      EXPECT_EQ(request->installer, c.first);
      EXPECT_EQ(request->folder, c.second);
    }
  }
  // Case has no fields for threads or the engine path, so these options are checked here: "3" must
  // be stored as the number 3, and the --engine value must not stop the parse.
  EXPECT_EQ(parseCommandLine({"p.toml", "--threads", "3", "--engine", "e.exe"})->threads, 3u);
}

// locateEngine is given, in order, an --engine path, the TESSARON_ENGINE text and the builder's
// bin folder. It looks first beside the builder and then in a win/bin folder two levels up from
// bin. The four files written here let each step be removed in turn.
TEST(BuilderCli, FindsTheEngineInOrder) {
  ScratchFolder folder;
  fs::path beside = folder.write("native/bin/TessaronSetup.exe", "engine");
  fs::path tree = folder.write("win/bin/TessaronSetup.exe", "engine");
  fs::path given = folder.write("given.exe", "engine");
  fs::path bin = folder.path() / "native" / "bin";

  // --engine wins even though the environment value names a file that does not exist, so that
  // value is never checked once an explicit path is given.
  EXPECT_EQ(*locateEngine({given, std::string("/elsewhere.exe"), bin}), given);
  EXPECT_EQ(*locateEngine({std::nullopt, given.string(), bin}), given);
  EXPECT_EQ(*locateEngine({std::nullopt, std::nullopt, bin}), beside);
  fs::remove(beside);
  // An empty environment value counts as unset, and with the file beside the builder removed the
  // search falls through to win/bin. That path is built with ".." steps from bin, which is why it
  // is compared in normalized form.
  EXPECT_EQ(*locateEngine({std::nullopt, std::string(""), bin}), tree.lexically_normal());
  // An explicit path that is wrong is an error, never passed over for a later place.
  EXPECT_EQ(locateEngine({folder.path() / "nope.exe", std::nullopt, bin}).reason(),
            "engine not found: " + (folder.path() / "nope.exe").string() + " (given with --engine)");
  // A wrong environment value is an error just like a wrong --engine path, and the message says
  // where the path came from.
  EXPECT_EQ(locateEngine({std::nullopt, std::string("/no/such.exe"), bin}).reason(),
            "engine not found: /no/such.exe (given in TESSARON_ENGINE)");
  fs::remove(tree);
  // With both default places gone, the message lists every path it looked in, in search order:
  // first beside the builder, then win/bin.
  EXPECT_EQ(locateEngine({std::nullopt, std::nullopt, bin}).reason(),
            "engine not found; give it with --engine or TESSARON_ENGINE (looked for " +
                (bin / "TessaronSetup.exe").string() + ", " +
                (folder.path() / "win" / "bin" / "TessaronSetup.exe").string() + ")");
}

// renderProgressLine(done, total, width) fills width cells with '#' in proportion to done/total,
// then prints a percentage three characters wide and both byte counts. For example, 100 of 200 in
// 10 cells gives 5 '#' and " 50%". A total of 0 counts as complete.
TEST(BuilderCli, ProgressLine) {
  EXPECT_EQ(renderProgressLine(0, 200, 10), "[..........]   0%  0 B of 200 B");
  EXPECT_EQ(renderProgressLine(100, 200, 10), "[#####.....]  50%  100 B of 200 B");
  // 5 << 20 is 5,242,880 bytes, exactly 5 MiB, and it still prints with one decimal. By the same
  // rule, 1536 bytes is 1.5 × 1024 and prints as "1.5 KiB".
  EXPECT_EQ(renderProgressLine(5 << 20, 5 << 20, 10), "[##########] 100%  5.0 MiB of 5.0 MiB");
  EXPECT_EQ(renderProgressLine(0, 0, 4), "[####] 100%  0 B of 0 B");
  EXPECT_EQ(formatByteCount(1536), "1.5 KiB");

  // Each drawn line starts with '\r'. Updates of 1 and 2 out of 1000 both round down to 0%, so
  // only the first of them and the final 100% are drawn: two '\r' in all. finish() then ends the
  // line with '\n'.
  std::ostringstream out;
  ProgressBar bar(out, true);
  bar.update(1, 1000);
  bar.update(2, 1000);  // same percentage: not drawn again
  bar.update(1000, 1000);
  bar.finish();
  std::string drawn = out.str();
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '\r'), 2);
  EXPECT_EQ(drawn.back(), '\n');
  std::ostringstream silent;
  // A bar built with false writes nothing at all, not even the newline from finish().
  ProgressBar off(silent, false);
  off.update(1, 2);
  off.finish();
  EXPECT_TRUE(silent.str().empty());
}

// wordsOf parses a minimal project with the given [options] body and returns the first and second
// option words and productFlags2. That third value is compared against the defaults' header word.
TEST(BuilderCli, OptionWords) {
  ScratchFolder folder;
  auto wordsOf = [&](const std::string& options) {
    Result<ProjectDefinition> definition = parseProjectText(
        "[product]\nname = \"App\"\n[options]\n" + options, "p.toml", folder.path(), {});
    EXPECT_TRUE(definition) << definition.reason();
    const InstallProject& project = definition->project;
    return std::array<uint32_t, 3>{project.firstOptionWord(), project.secondOptionWord(),
                                   project.productFlags2};
  };
  OptionWords defaults = defaultOptionWords();
  EXPECT_EQ(wordsOf(""), (std::array<uint32_t, 3>{defaults.first, defaults.second, defaults.header}));
  // Create-uninstaller is on by default, so the false below shows that a named option can clear a
  // default bit as well as set one.
  EXPECT_EQ(defaults.first & kFirstCreateUninstaller, kFirstCreateUninstaller);

  auto words = wordsOf("create-uninstaller = false\nshow-start-menu-page = true\nrestore-point = true\n");
  EXPECT_EQ(words[0] & kFirstCreateUninstaller, 0u);
  EXPECT_EQ(words[1] & kSecondShowStartMenuPage, kSecondShowStartMenuPage);
  EXPECT_EQ(words[2] & kFlags2RestorePoint, kFlags2RestorePoint);

  // Raw words replace the defaults; the bits the builder manages are not taken from them.
  words = wordsOf("first-word = 0xFFFFFFFF\nsecond-word = 0x10\nheader-word = 0x1000\nno-background-window = false\n");
  // From an all-ones raw first word, the result is all ones with three bits cleared. So a raw word
  // cannot switch those three bits on.
  EXPECT_EQ(words[0], 0xFFFFFFFFu & ~(kFirstCompressedChunks | kFirstRebootRequired | kFirstNoBackgroundWindow));
  EXPECT_EQ(words[1], 0x10u);
  // All the bits of the raw header word 0x1000 are dropped, leaving productFlags2 at zero.
  EXPECT_EQ(words[2], 0u);

  // x & (x - 1) clears the lowest set bit, so it is zero only when at most one bit is set: 0x10 &
  // 0x0F is 0, but 0x18 & 0x17 is 0x10. findOption must return this very entry, so a name listed
  // twice would find the earlier one and fail for the later one.
  for (const OptionName& option : optionNames()) {
    EXPECT_EQ(option.bit & (option.bit - 1), 0u) << option.name << " names more than one bit";
    EXPECT_EQ(findOption(option.name), &option) << option.name << " is listed twice";
  }
}

struct CommandRun {
  int code;
  std::string out, err;
};

// A function that returns a value cannot use ASSERT, so a failed parse is only recorded with
// EXPECT before the command runs.
CommandRun run(std::vector<std::string> args, const BuilderContext& context) {
  std::ostringstream out, err;
  Result<CliRequest> request = parseCommandLine(args);
  EXPECT_TRUE(request) << request.reason();
  int code = runCommand(*request, context, out, err);
  return {code, out.str(), err.str()};
}

// End to end, this test builds the hello example with an engine image written to the scratch
// folder, then inspects and extracts the result, then checks two failures. The five files reported
// by inspect and by extract come from that example project.
TEST(BuilderCli, BuildInspectExtractRuns) {
  ScratchFolder folder;
  fs::path engine = folder.write("engine/TessaronSetup.exe", testing::engineImage());
  BuilderContext context;
  context.engineVariable = engine.string();
  context.cores = 2;
  std::string project = (testing::helloExample() / "project.toml").string();
  std::string installer = (folder.path() / "out" / "HelloSetup.exe").string();

  CommandRun built = run({project, "-o", installer, "--quiet"}, context);
  EXPECT_EQ(built.code, kExitSuccess) << built.err;
  // With --quiet, a successful build writes nothing to either stream.
  EXPECT_EQ(built.out + built.err, "");

  CommandRun inspected = run({"inspect", installer}, context);
  EXPECT_EQ(inspected.code, kExitSuccess) << inspected.err;
  EXPECT_NE(inspected.out.find("Files: 5"), std::string::npos) << inspected.out;

  CommandRun extracted = run({"extract", installer, (folder.path() / "x").string()}, context);
  EXPECT_EQ(extracted.code, kExitSuccess) << extracted.err;
  EXPECT_NE(extracted.out.find("extracted 5 file(s)"), std::string::npos) << extracted.out;

  // The misspelt key "knid" stands at the start of the project's fifth line, which gives ":5:1"
  // below.
  fs::path typo = folder.write("typo.toml", "[product]\nname = \"App\"\n[[files]]\nsource = \"a\"\nknid = \"font\"\n");
  CommandRun failed = run({typo.string(), "-o", (folder.path() / "typo.exe").string()}, context);
  EXPECT_EQ(failed.code, kExitFailure);
  // Only the part before the first ';' is compared, because the list of expected keys follows it.
  // The count of '\n' shows that the whole message is a single line that starts with the program
  // name.
  EXPECT_EQ(failed.err.substr(0, failed.err.find(';')),
            "tessaron-build: " + typo.string() + ":5:1: files[0].knid: unknown key");
  EXPECT_EQ(std::count(failed.err.begin(), failed.err.end(), '\n'), 1);
  // A build that fails on the project leaves no installer file behind.
  EXPECT_FALSE(fs::exists(folder.path() / "typo.exe"));

  CommandRun notInstaller = run({"inspect", engine.string()}, context);
  EXPECT_EQ(notInstaller.code, kExitFailure);
  // The engine image is a valid program but carries no .setup section, and that missing section is
  // what inspect reports.
  EXPECT_EQ(notInstaller.err, "tessaron-build: " + engine.string() + ": not an installer: it has no .setup section\n");
}

}  // namespace
}  // namespace tessaron::builder
