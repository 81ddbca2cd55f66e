/*
 * Builds and tests the text behind the deferred work: the wininit.ini "[rename]" insertion, the
 * name and content of the self-delete batch script, the uninstaller path taken from an uninstall
 * string, and the parsing and evaluation of conditional-deletion versions and sizes. The code here
 * touches no files; deferred_files_win and conditional_deletions_win do the I/O and pass data in.
 */
#include "uninstall/deferred_texts.h"

#include "core/format_text.h"
#include "core/path_text.h"
#include "core/text.h"
#include "core/version_compare.h"
#include "scripting/batch_text.h"

namespace tessaron {

std::optional<std::string> withWininitEntry(const std::string& ini, const std::string& name,
                                            const std::string& value) {
  // An empty name or value gives nullopt, and addWininitEntry then writes nothing.
  if (name.empty() || value.empty()) return std::nullopt;
  const std::string header = "[rename]";
  size_t at = ini.find(header);
  // Without a section, the header and entry are appended directly after the existing text, which
  // is not given a line break of its own.
  if (at == std::string::npos) return ini + header + "\r\n" + name + "=" + value;
  std::string updated = ini;
  // The entry goes right after the first, case-sensitive "[rename]", so the newest entry comes
  // first in the section.
  updated.insert(at + header.size(), "\r\n" + name + "=" + value);
  return updated;
}

std::u16string selfDeleteScriptName(unsigned attempt) {
  // Attempt 0 or 1 gives delunins.bat; attempt 2 gives delunins2.bat.
  if (attempt <= 1) return u"delunins.bat";
  std::u16string name = u"delunins";
  for (char c : std::to_string(attempt)) name += static_cast<char16_t>(c);
  return name + u".bat";
}

std::u16string selfDeleteScriptText(const SelfDeleteScriptInput& input) {
  auto quoted = [](std::u16string_view path) { return u"\"" + batchQuotedText(path) + u"\""; };
  std::u16string choice = quoted(joinPath(input.systemFolder, u"choice.exe"));
  std::u16string text;
  // With an uninstaller to delete, the script retries del until the file is gone or the tries
  // reach the limit. The higher limit applies only when choice.exe exists, because only then do
  // the retries pause.
  if (!input.uninstallerPath.empty()) {
    std::u16string uninstaller = quoted(input.uninstallerPath);
    text += formatText(u"set DeluninsTries=0\r\nset DeluninsLimit=%d\r\n", {kSelfDeleteAttemptsWithoutWait});
    text += formatText(u"if exist %s set DeluninsLimit=%d\r\n", {choice, kSelfDeleteAttempts});
    text += u":Repeat\r\ndel " + uninstaller + u"\r\n";
    text += u"if not exist " + uninstaller + u" goto Removed\r\n";
    text += u"set /a DeluninsTries+=1\r\n";
    text += u"if %DeluninsTries% geq %DeluninsLimit% goto Removed\r\n";
    // "choice /T 1 /D Y" waits one second and then picks Y; without choice.exe the retries run
    // back to back.
    text += u"if exist " + choice + u" " + choice + u" /T 1 /D Y >nul\r\ngoto Repeat\r\n:Removed\r\n";
  }
  // The three-second wait runs before any folder removal, whether or not an uninstaller was
  // deleted.
  text += choice + u" /T 3 /D Y\r\n";
  std::u16string subdir(input.uninstallSubdir);
  while (!subdir.empty() && subdir.back() == u'\\') subdir.pop_back();
  // rd removes only empty folders, deepest first: "a\b" gives the location joined with "a\b", then
  // with "a", as parentFolderOf shortens it. The cap of 50 lines ends the loop even if the path
  // never empties.
  for (int lines = 0; !subdir.empty() && lines < 50; ++lines) {
    text += u"rd " + quoted(input.installLocation + u"\\" + subdir) + u"\r\n";
    subdir = parentFolderOf(subdir);
  }
  text += u"rd " + quoted(input.installLocation) + u"\r\n";
  for (const std::u16string& folder : input.createdParentFolders) text += u"rd " + quoted(folder) + u"\r\n";
  // The script deletes itself last.
  text += u"del " + quoted(input.scriptPath) + u"\r\n";
  return text;
}

std::u16string selfDeletedUninstaller(std::u16string_view uninstallString, std::u16string_view uninstallFolder) {
  if (uninstallString.size() < 2 || uninstallString.front() != u'"') return {};
  size_t close = uninstallString.find(u'"', 1);
  if (close == std::u16string_view::npos) return {};
  std::u16string path(uninstallString.substr(1, close - 1));
  std::u16string_view name = lastPathComponent(path);
  // A bare name with no folder, or a path with no name, gives empty.
  if (name.empty() || name.size() == path.size() || uninstallFolder.empty()) return {};
  std::u16string folder = parentFolderOf(path);
  std::u16string_view expected = uninstallFolder;
  while (expected.size() > 3 && expected.back() == u'\\') expected.remove_suffix(1);
  // The uninstaller counts only when it sits directly in the uninstall folder, compared ignoring
  // case.
  if (!equalsIgnoreCase(folder, expected)) return {};
  return path;
}

std::u16string damagedDeletionVersionLine(std::u16string_view pattern, std::u16string_view version) {
  return formatText(u"Conditional deletion of \"%s\" skipped: its version \"%s\" cannot be read.\r\n",
                    {pattern, version});
}

bool isParsableDeletionVersion(std::string_view text) {
  // Digit groups must be separated by single dots: "1.2.30" passes, while "", "1.", ".1" and
  // "1..2" fail.
  bool expectDigit = true;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      expectDigit = false;
    } else if (c == '.' && !expectDigit) {
      expectDigit = true;
    } else {
      return false;
    }
  }
  return !expectDigit;
}

namespace {

std::optional<uint64_t> parseDecimal(const std::string& text) {
  // At most 19 digits keeps the value under 10^19, below the uint64_t limit of about 1.8×10^19, so
  // the loop cannot overflow.
  if (text.empty() || text.size() > 19) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

}  // namespace

bool deletionConditionHolds(uint8_t condition, const std::string& conditionValue, const FileFacts& file) {
  switch (static_cast<DeletionCondition>(condition)) {
    case DeletionCondition::VersionEqual:
    case DeletionCondition::VersionAtLeast:
    case DeletionCondition::VersionAtMost: {
      // A file without a version resource fails every version condition.
      if (!file.version) return false;
      int order = compareFileVersions(*file.version, conditionValue);
      // The raw code picks the comparison: 1 means equal, 2 at least, and anything else here at
      // most.
      if (condition == 1) return order == 0;
      return condition == 2 ? order >= 0 : order <= 0;
    }
    case DeletionCondition::SizeEqual:
    case DeletionCondition::SizeAtLeast:
    case DeletionCondition::SizeAtMost: {
      std::optional<uint64_t> limit = parseDecimal(conditionValue);
      // An unparsable size limit makes the condition false, so the file is kept.
      if (!limit) return false;
      if (condition == 4) return file.size == *limit;
      return condition == 5 ? file.size >= *limit : file.size <= *limit;
    }
    default:
      // Any other code, including 0, holds, so the file is deleted without a condition.
      return true;
  }
}

}  // namespace tessaron
