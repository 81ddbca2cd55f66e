// The engine's folders stand in layers, and every include points down (or stays in its own
// folder): the entry on top, the run's shared services below every phase. An include that
// points up ties a lower layer to the one above it; this names each one found.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace tessaron {
namespace {

// Bottom-up, as the architecture draws them.
const std::vector<std::string> kLayers = {"core", "format",    "platform", "run",    "log", "scripting",
                                          "net",  "uninstall", "engine",   "ui",     "app"};

int rankOf(const std::string& folder) {
  for (size_t i = 0; i < kLayers.size(); ++i) {
    if (kLayers[i] == folder) return int(i);
  }
  return -1;
}

TEST(SourceLayers, EveryIncludePointsDown) {
  const std::filesystem::path source = std::filesystem::path(TESSARON_SOURCE_DIR) / "src";
  const std::regex include(R"(^\s*#\s*include\s+"([a-z_]+)/)");
  std::vector<std::string> upward;
  for (const std::filesystem::directory_entry& folder : std::filesystem::directory_iterator(source)) {
    if (!folder.is_directory() || folder.path().filename() == "resources") continue;
    const std::string layer = folder.path().filename().string();
    ASSERT_GE(rankOf(layer), 0) << "src/" << layer << " is not in the list of layers";
    for (const std::filesystem::directory_entry& file : std::filesystem::directory_iterator(folder)) {
      std::ifstream in(file.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch match;
        if (!std::regex_search(line, match, include)) continue;
        int target = rankOf(match[1]);
        if (target > rankOf(layer)) {
          upward.push_back("src/" + layer + "/" + file.path().filename().string() + ":" + std::to_string(number) +
                           ": " + line);
        }
      }
    }
  }
  EXPECT_TRUE(upward.empty()) << [&] {
    std::string all;
    for (const std::string& found : upward) all += found + "\n";
    return all;
  }();
}

}  // namespace
}  // namespace tessaron
