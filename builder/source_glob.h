// Source patterns of a project's files: a plain path names one file; a pattern with "*",
// "?", "[...]" or "**" names every matching file below its fixed leading folders, so that
// "data/**/*.txt" keeps the sub-folders under "data" in the installed layout.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace tessaron::builder {

// True when a pattern component (or a whole pattern) holds a wildcard.
bool hasWildcard(std::string_view text);

// Matches one path component against one pattern component: "*" any run of characters,
// "?" one character, "[abc]", "[a-z]" and "[!abc]" a character class, anything else
// itself. A name that begins with "." is matched only by a pattern that begins with ".",
// so hidden files and folders (".git") never slip into an installer by accident.
bool matchComponent(std::string_view pattern, std::string_view name);

// Matches a relative path against a pattern, both as "/"-separated components; a "**"
// component matches any number (zero included) of whole components.
bool matchRelativePath(std::string_view pattern, std::string_view relativePath);

// One file named by a source pattern.
struct SourceMatch {
  std::filesystem::path path;  // the file on disk
  // Its path below the pattern's fixed leading folders, "/"-separated: "sub/readme.txt"
  // for "docs/**/*.txt" matching "docs/sub/readme.txt"; the file name for a plain path.
  std::string relativeName;
};

// Resolves `pattern` (relative paths against `projectFolder`, separators "/") to the
// files it names, sorted by relativeName so that the result never depends on the order in
// which the file system lists a folder. `excludes` removes matches: a pattern without "/"
// is matched against the file name, one with "/" against relativeName. Fails, naming the
// path, when a plain path is missing or is a folder, when the fixed folder of a pattern
// does not exist, or when a pattern matches nothing.
Result<std::vector<SourceMatch>> expandSource(const std::filesystem::path& projectFolder,
                                              std::string_view pattern,
                                              const std::vector<std::string>& excludes);

}  // namespace tessaron::builder
