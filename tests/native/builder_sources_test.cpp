// Source patterns, the stored names and destinations they give, file times and version
// resources: what the builder takes from the product's files.
#include <gtest/gtest.h>

#include <chrono>

#include "builder_test_support.h"
#include "core/text.h"
#include "file_plan.h"
#include "pe_version.h"
#include "project_file.h"
#include "source_glob.h"
#include "source_time.h"

namespace tessaron::builder {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

TEST(BuilderSources, ComponentPatterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // A leading dot is matched only by a pattern starting with a dot. [!...] negates a range, and an
  // unclosed "[" matches itself.
  const Case cases[] = {
      {"*.txt", "a.txt", true},      {"*.txt", "a.txt.bak", false}, {"*", "anything", true},
      {"a?c", "abc", true},          {"a?c", "ac", false},          {"[ab]x", "bx", true},
      {"[a-c]x", "cx", true},        {"[!a-c]x", "cx", false},      {"[!a-c]x", "dx", true},
      {"[x", "[x", true},            {"*.txt", ".hidden.txt", false}, {".*", ".hidden", true},
      {"*", ".git", false},          {"a*b*c", "aXbYc", true},      {"a*b*c", "aXbY", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matchComponent(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
  }
  EXPECT_TRUE(matchRelativePath("**/*.txt", "a.txt"));
  EXPECT_TRUE(matchRelativePath("**/*.txt", "x/y/a.txt"));
  EXPECT_TRUE(matchRelativePath("x/**/a.txt", "x/a.txt"));
  // A single "*" does not cross "/".
  EXPECT_FALSE(matchRelativePath("*.txt", "x/a.txt"));
  // "**" does not descend into hidden folders.
  EXPECT_FALSE(matchRelativePath("**/*.txt", ".git/a.txt"));
}

TEST(BuilderSources, PatternsFindFilesInNameOrderKeepingSubFolders) {
  ScratchFolder folder;
  // Each file's content is its own path. The hidden folder, the dot file and other/ check what the
  // patterns leave out.
  for (const char* file : {"docs/z.txt", "docs/a.txt", "docs/sub/m.txt", "docs/sub/deep/n.txt",
                           "docs/sub/skip.pdb", "docs/.hidden/h.txt", "docs/.dot.txt", "other/o.txt"}) {
    folder.write(file, file);
  }
  // Collects the relative names of the matches, or a single "error: ..." entry when expansion
  // fails.
  auto names = [&](const char* pattern, std::vector<std::string> excludes = {}) {
    Result<std::vector<SourceMatch>> matches = expandSource(folder.path(), pattern, excludes);
    std::vector<std::string> found;
    if (!matches) return std::vector<std::string>{"error: " + matches.reason()};
    for (const SourceMatch& match : *matches) found.push_back(match.relativeName);
    return found;
  };
  using Names = std::vector<std::string>;
  // Names are relative to the last folder without a wildcard (docs) and sorted by name.
  // "sub/deep/n.txt" comes before "sub/m.txt" because 'd' < 'm'. .dot.txt and .hidden/h.txt are
  // never matched.
  EXPECT_EQ(names("docs/*.txt"), (Names{"a.txt", "z.txt"}));
  EXPECT_EQ(names("docs/**/*.txt"), (Names{"a.txt", "sub/deep/n.txt", "sub/m.txt", "z.txt"}));
  EXPECT_EQ(names("docs/**"), (Names{"a.txt", "sub/deep/n.txt", "sub/m.txt", "sub/skip.pdb", "z.txt"}));
  EXPECT_EQ(names("docs/**", {"*.pdb", "sub/deep/*"}), (Names{"a.txt", "sub/m.txt", "z.txt"}));
  // A wildcard folder stays in the relative name, because the base stops at docs/sub.
  EXPECT_EQ(names("docs/sub/*/n.txt"), (Names{"deep/n.txt"}));
  // Naming the hidden folder without a wildcard reaches it.
  EXPECT_EQ(names("docs/.hidden/*"), (Names{"h.txt"}));
  EXPECT_EQ(names("docs/sub/m.txt"), (Names{"m.txt"}));
  // A missing base folder is an error naming the full path.
  EXPECT_EQ(names("nowhere/*.txt"), (Names{"error: source folder not found: " + (folder.path() / "nowhere").string()}));
  // An absolute pattern is used as is, not joined to the folder.
  EXPECT_EQ(names((folder.path() / "other" / "*.txt").string().c_str()), (Names{"o.txt"}));
}

TEST(BuilderSources, DestinationsAndStoredNames) {
  ScratchFolder folder;
  folder.write("bin/app.exe", "x");
  folder.write("bin/plugins/one.dll", "1");
  folder.write("Grüße.txt", "g");
  std::string project =
      "[product]\nname = \"App\"\n"
      "[[files]]\nsource = \"bin/app.exe\"\n"
      "[[files]]\nsource = \"bin/app.exe\"\ndestination = \"app2.exe\"\n"
      "[[files]]\nsource = \"bin/**/*.dll\"\ndestination = \"%InstallDir%/lib/\"\n"
      "[[files]]\nsource = \"Grüße.txt\"\nkind = \"shared\"\n"
      "[[files]]\nsource = \"bin/app.exe\"\nto-uninstall-folder = true\n"
      "[[files]]\nsource = \"bin/app.exe\"\nkind = \"font\"\n";
  // Build time 0, so no build-dependent values appear.
  Result<ProjectDefinition> definition =
      parseProjectText(project, "project.toml", folder.path(), {std::nullopt, 0});
  ASSERT_TRUE(definition) << definition.reason();
  Result<std::vector<InstallerFile>> files = gatherFiles(*definition);
  ASSERT_TRUE(files) << files.reason();
  struct Expected {
    std::string name;
    std::u16string destination;
    uint32_t kind, flags;
    std::string label;
  };
  // Stored names take the relative name with backslashes, and destinations get backslashes too.
  // "shared" gives kind 1 and a "|" prefix; to-uninstall-folder sets a flag; "font" gives kind 4
  // with its label from the file name without extension. Entries keep the table's order.
  const Expected expected[] = {
      {"app.exe", u"", 0, 0, ""},
      {"app.exe", u"app2.exe", 0, 0, ""},
      {"plugins\\one.dll", u"%InstallDir%\\lib\\", 0, 0, ""},
      {"|Grüße.txt", u"", 1, 0, ""},
      {"app.exe", u"", 0, kFileToUninstallDataFolder, ""},
      {"app.exe", u"", 4, 0, "app"},  // a font's name defaults to its file name
  };
  ASSERT_EQ(files->size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const FileEntry& entry = (*files)[i].entry;
    EXPECT_EQ(entry.name, expected[i].name) << i;
    EXPECT_EQ(entry.destination, expected[i].destination) << i;
    EXPECT_EQ(entry.destinationKind, expected[i].kind) << i;
    EXPECT_EQ(entry.flags, expected[i].flags) << i;
    EXPECT_EQ(entry.label, expected[i].label) << i;
  }
}

TEST(BuilderSources, FileTimes) {
  // -1 must give the last second of 1969, so negative seconds round down rather than toward zero.
  const std::pair<int64_t, StoredTime> cases[] = {
      {0, {1970, 1, 1, 0, 0, 0}},
      {1714564800, {2024, 5, 1, 12, 0, 0}},
      {951782400, {2000, 2, 29, 0, 0, 0}},  // a leap day of a century year
      {4102444799, {2099, 12, 31, 23, 59, 59}},
      {-1, {1969, 12, 31, 23, 59, 59}},
  };
  for (const auto& [seconds, time] : cases) {
    EXPECT_EQ(storedTimeFromUnixSeconds(seconds), time) << seconds;
  }

  // A file just written carries about the current time, in UTC whatever the local zone.
  ScratchFolder folder;
  fs::path file = folder.write("now.txt", "now");
  int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                    std::chrono::system_clock::now().time_since_epoch()).count();
  Result<int64_t> modified = fileModifiedSeconds(file);
  ASSERT_TRUE(modified) << modified.reason();
  // Five seconds of slack covers the time between the write and the clock read.
  EXPECT_LE(std::abs(*modified - now), 5);

  // No text means the fallback is used. Text must be all digits; empty or mixed text fails.
  EXPECT_EQ(*buildTimeSeconds(nullptr, 42), 42);
  EXPECT_EQ(*buildTimeSeconds("1714564800", 42), 1714564800);
  EXPECT_FALSE(buildTimeSeconds("", 42));
  EXPECT_FALSE(buildTimeSeconds("12a", 42));
}

TEST(BuilderSources, TimesFromTheProject) {
  ScratchFolder folder;
  folder.write("a.txt", "a");
  auto timeOf = [&](const std::string& setting, std::optional<std::string> epoch) {
    std::string project = "[product]\nname = \"App\"\n[[files]]\nsource = \"a.txt\"\ntime = " + setting + "\n";
    Result<ProjectDefinition> definition =
        parseProjectText(project, "project.toml", folder.path(), {epoch, 1700000000});
    EXPECT_TRUE(definition) << definition.reason();
    Result<std::vector<InstallerFile>> files = gatherFiles(*definition);
    EXPECT_TRUE(files) << files.reason();
    return files->front().entry.modifiedTime;
  };
  EXPECT_EQ(timeOf("2024-05-01T12:00:00", std::nullopt), (StoredTime{2024, 5, 1, 12, 0, 0}));
  // The "+02:00" offset leaves the stored time at 12:00, the clock time as written.
  EXPECT_EQ(timeOf("2024-05-01T12:00:00+02:00", std::nullopt), (StoredTime{2024, 5, 1, 12, 0, 0}));
  // "build" takes the epoch text when one is given, otherwise the build time number.
  EXPECT_EQ(timeOf("\"build\"", std::string("1714564800")), (StoredTime{2024, 5, 1, 12, 0, 0}));
  EXPECT_EQ(timeOf("\"build\"", std::nullopt), storedTimeFromUnixSeconds(1700000000));
  // "none" stores an absent time.
  EXPECT_TRUE(timeOf("\"none\"", std::nullopt).isAbsent());
}

TEST(BuilderSources, VersionResources) {
  const uint16_t fixed[4] = {2, 5, 0, 17};
  struct Case {
    std::vector<uint8_t> file;
    std::string version;
  };
  std::vector<uint8_t> truncated = testing::engineImage(u"1.0");
  // .rsrc starts at 0xA00 and its tree takes 0x58 bytes, so the version resource begins at 0xA58,
  // and cutting at 0xA60 leaves only its first 8 bytes.
  truncated.resize(0xA60);  // cuts through the version resource
  // The string FileVersion wins over the fixed part and is normalized: ", " becomes "." and
  // surrounding spaces go. Only with no string table is the fixed part used. A missing resource, a
  // bare "MZ", garbage or a truncated file gives "".
  const Case cases[] = {
      {testing::engineImage(u"1, 2, 3, 4"), "1.2.3.4"},
      {testing::engineImage(u" 10.0.19041.1 ", fixed), "10.0.19041.1"},
      {testing::engineImage(u"", fixed, true), "2.5.0.17"},
      {testing::engineImage(), ""},
      {std::vector<uint8_t>{'M', 'Z'}, ""},
      {std::vector<uint8_t>(100, 0xFF), ""},
      {truncated, ""},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    MemoryByteSource source(cases[i].file);
    EXPECT_EQ(peFileVersion(source), cases[i].version) << i;
  }

  ScratchFolder folder;
  folder.write("lib.dll", testing::engineImage(u"3.1"));
  folder.write("other.dll", testing::engineImage(u"3.1"));
  std::string project =
      "[product]\nname = \"App\"\n"
      "[[files]]\nsource = \"lib.dll\"\nkind = \"system\"\n"
      "[[files]]\nsource = \"other.dll\"\nkind = \"versioned\"\nversion = \"4, 0\"\n";
  Result<ProjectDefinition> definition = parseProjectText(project, "p.toml", folder.path(), {});
  ASSERT_TRUE(definition) << definition.reason();
  Result<std::vector<InstallerFile>> files = gatherFiles(*definition);
  ASSERT_TRUE(files) << files.reason();
  // A "system" file's label comes from the file's own version, "3.1".
  EXPECT_EQ((*files)[0].entry.label, "3.1");
  // An explicit version overrides the file's "3.1" and is normalized from "4, 0" to "4.0".
  EXPECT_EQ((*files)[1].entry.label, "4.0");
}

}  // namespace
}  // namespace tessaron::builder
