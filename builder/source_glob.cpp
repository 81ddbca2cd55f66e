/*
 * Matches shell-style patterns against names and paths, and turns a project's source pattern into
 * a sorted list of files. Patterns and paths are split into "/" components. matchComponents walks
 * the component lists, letting "**" span whole components, and passes each single component to
 * matchFrom, which backtracks over "*" and reads classes through matchClass. expandSource takes
 * the components before the first wildcard as a fixed folder and walks the tree below it. It skips
 * folders that cannot hold a match and keeps the regular files whose relative path matches and
 * that no exclude removes.
 */
#include "source_glob.h"

#include <algorithm>
#include <system_error>

namespace tessaron::builder {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kAnyDepth = "**";

// Empty and "." components are dropped, so "a//./b/" gives {"a", "b"} and a leading "/" leaves no
// trace. The loop still runs when start equals the size, so that the last component is taken.
std::vector<std::string_view> splitComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view part = path.substr(start, slash - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    start = slash + 1;
  }
  return parts;
}

// Matches a character class starting just after "["; advances `at` past the closing "]".
// Returns false in `valid` when there is no closing bracket (the "[" is then literal).
bool matchClass(std::string_view pattern, size_t& at, char c, bool& valid) {
  size_t i = at;
  bool negate = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
  if (negate) ++i;
  bool matched = false;
  // A "]" right after "[" or "[!" is a member of the class rather than its end, so "[]a]" matches
  // "]" or "a".
  bool first = true;
  for (; i < pattern.size(); ++i) {
    if (pattern[i] == ']' && !first) {
      valid = true;
      at = i + 1;
      // Comparing with != turns the result around for a negated class.
      return matched != negate;
    }
    first = false;
    // A range needs a third character that is not "]", so in "[a-]" the "-" is an ordinary member.
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      if (pattern[i] <= c && c <= pattern[i + 2]) matched = true;
      i += 2;
    } else if (pattern[i] == c) {
      matched = true;
    }
  }
  valid = false;
  return false;
}

bool matchFrom(std::string_view pattern, size_t p, std::string_view name, size_t n) {
  while (p < pattern.size()) {
    char token = pattern[p];
    if (token == '*') {
      while (p < pattern.size() && pattern[p] == '*') ++p;
      // A run of stars acts as one, and a star at the end of the pattern takes whatever is left of
      // the name.
      if (p == pattern.size()) return true;
      // Tries each split of the rest of the name, shortest first, and recurses on the remaining
      // pattern; this backtracking is what lets "*a*b" match "xaab".
      for (size_t rest = n; rest <= name.size(); ++rest) {
        if (matchFrom(pattern, p, name, rest)) return true;
      }
      return false;
    }
    if (n == name.size()) return false;
    if (token == '?') {
      ++p;
      ++n;
      continue;
    }
    // A "[" with no closing bracket falls through to the literal comparison below and must match a
    // "[" in the name.
    if (token == '[') {
      size_t after = p + 1;
      bool valid = false;
      bool matched = matchClass(pattern, after, name[n], valid);
      if (valid) {
        if (!matched) return false;
        p = after;
        ++n;
        continue;
      }
    }
    if (token != name[n]) return false;
    ++p;
    ++n;
  }
  return n == name.size();
}

bool matchComponents(const std::vector<std::string_view>& pattern, size_t p,
                     const std::vector<std::string_view>& path, size_t n) {
  if (p == pattern.size()) return n == path.size();
  if (pattern[p] == kAnyDepth) {
    // Lets "**" take zero components first, then one more on each round.
    for (size_t skip = n; skip <= path.size(); ++skip) {
      // "**" never walks into hidden folders either.
      if (skip > n && path[skip - 1].front() == '.') return false;
      if (matchComponents(pattern, p + 1, path, skip)) return true;
    }
    return false;
  }
  return n < path.size() && matchComponent(pattern[p], path[n]) &&
         matchComponents(pattern, p + 1, path, n + 1);
}

bool isExcluded(const std::string& relativeName, const std::vector<std::string>& excludes) {
  std::string_view fileName = relativeName;
  size_t slash = fileName.rfind('/');
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  for (const std::string& exclude : excludes) {
    bool byName = exclude.find('/') == std::string::npos;
    if (byName ? matchComponent(exclude, fileName) : matchRelativePath(exclude, relativeName)) {
      return true;
    }
  }
  return false;
}

std::string joinComponents(const std::vector<std::string_view>& parts, size_t from, size_t to) {
  std::string joined;
  for (size_t i = from; i < to; ++i) {
    if (!joined.empty()) joined += '/';
    joined += parts[i];
  }
  return joined;
}

}  // namespace

bool hasWildcard(std::string_view text) {
  return text.find_first_of("*?[") != std::string_view::npos;
}

bool matchComponent(std::string_view pattern, std::string_view name) {
  if (!name.empty() && name.front() == '.' && (pattern.empty() || pattern.front() != '.')) {
    return false;
  }
  return matchFrom(pattern, 0, name, 0);
}

bool matchRelativePath(std::string_view pattern, std::string_view relativePath) {
  return matchComponents(splitComponents(pattern), 0, splitComponents(relativePath), 0);
}

Result<std::vector<SourceMatch>> expandSource(const fs::path& projectFolder,
                                              std::string_view pattern,
                                              const std::vector<std::string>& excludes) {
  // The leading "/" has to be checked here because splitComponents drops it.
  bool absolute = !pattern.empty() && pattern.front() == '/';
  std::vector<std::string_view> parts = splitComponents(pattern);
  if (parts.empty()) return failure("the source path is empty");

  size_t firstWild = 0;
  while (firstWild < parts.size() && !hasWildcard(parts[firstWild])) ++firstWild;
  bool plainPath = firstWild == parts.size();
  fs::path base = absolute ? fs::path("/") : projectFolder;
  for (size_t i = 0; i < (plainPath ? parts.size() - 1 : firstWild); ++i) {
    base /= std::string(parts[i]);
  }
  std::error_code error;

  if (plainPath) {
    // Excludes only filter patterns: a file named outright is always wanted.
    fs::path file = base / std::string(parts.back());
    fs::file_status status = fs::status(file, error);
    if (!fs::exists(status)) return failure("source file not found: " + file.string());
    if (fs::is_directory(status)) {
      return failure("source is a folder: " + file.string() + "; use \"" + std::string(pattern) +
                     "/**\" to take the files in it");
    }
    if (!fs::is_regular_file(status)) return failure("source is not a file: " + file.string());
    return std::vector<SourceMatch>{{file, std::string(parts.back())}};
  }

  if (!fs::is_directory(base, error)) return failure("source folder not found: " + base.string());
  std::vector<std::string_view> below(parts.begin() + firstWild, parts.end());
  bool anyDepth = std::find(below.begin(), below.end(), kAnyDepth) != below.end();
  std::string patternBelow = joinComponents(parts, firstWild, parts.size());
  // When any component below starts with ".", hidden folders are walked and the matcher decides
  // which files match.
  bool namesHidden = std::any_of(below.begin(), below.end(),
                                 [](std::string_view part) { return part.front() == '.'; });

  std::vector<SourceMatch> matches;
  fs::recursive_directory_iterator walk(base, fs::directory_options::none, error);
  if (error) return failure("cannot read folder " + base.string() + ": " + error.message());
  for (; walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    if (error) return failure("cannot read folder " + base.string() + ": " + error.message());
    const fs::directory_entry& entry = *walk;
    std::string relative = entry.path().lexically_relative(base).generic_string();
    // depth() is 0 for entries directly in base, so depth equals the number of components in
    // relative.
    size_t depth = static_cast<size_t>(walk.depth()) + 1;
    bool isFolder = entry.is_directory(error);
    if (isFolder) {
      bool hidden = entry.path().filename().string().front() == '.';
      // Without "**" a match has exactly below.size() components, so a folder at that depth can
      // hold only deeper files: with below {"*", "*.txt"}, a folder at depth 2 is not entered.
      if ((!anyDepth && depth >= below.size()) || (hidden && !namesHidden)) {
        walk.disable_recursion_pending();
      }
      continue;
    }
    if (!entry.is_regular_file(error)) continue;
    if (!matchRelativePath(patternBelow, relative)) continue;
    if (isExcluded(relative, excludes)) continue;
    matches.push_back({entry.path(), relative});
  }
  std::sort(matches.begin(), matches.end(),
            [](const SourceMatch& a, const SourceMatch& b) { return a.relativeName < b.relativeName; });
  // The check comes after the excludes, so a pattern whose every match is excluded also fails.
  if (matches.empty()) return failure("no files match \"" + std::string(pattern) + "\"");
  return matches;
}

}  // namespace tessaron::builder
