/*
 * Text-only rules for making shortcuts, with no file system access. They cover naming the link
 * file, normalizing the working folder, parsing retargeting arguments and commands, taking the
 * sub-folder of a caption, and the line format of caption-to-id pairs. Throughout, "blank" means
 * only a space or a tab.
 */
#include "engine/shortcut_rules.h"

#include "core/text.h"

namespace tessaron {
namespace {

// Text that is all blanks, or empty, gives an empty string.
std::u16string trimmed(std::u16string_view text) {
  size_t begin = text.find_first_not_of(u" \t");
  if (begin == std::u16string_view::npos) return {};
  size_t end = text.find_last_not_of(u" \t");
  return std::u16string(text.substr(begin, end - begin + 1));
}

bool isBareDrive(std::u16string_view folder) {
  // Only an ASCII letter followed by a colon counts, so "C:" is a bare drive while "1:" and "C:\"
  // are not.
  return folder.size() == 2 && folder[1] == u':' &&
         ((folder[0] >= u'A' && folder[0] <= u'Z') || (folder[0] >= u'a' && folder[0] <= u'z'));
}

}  // namespace

std::u16string linkFilePath(std::u16string_view path) {
  constexpr std::u16string_view kExtension = u".LNK";
  // Compares the last four characters ignoring case: "a.lnk" is kept as it is, while "a.txt"
  // becomes "a.txt.LNK".
  if (path.size() >= kExtension.size() && equalsIgnoreCase(path.substr(path.size() - kExtension.size()), kExtension)) {
    return std::u16string(path);
  }
  return std::u16string(path) + std::u16string(kExtension);
}

std::u16string linkWorkingFolder(std::u16string_view folder) {
  std::u16string text = trimmed(folder);
  // Only one trailing backslash is removed, so "C:\Tools\" gives "C:\Tools".
  if (!text.empty() && text.back() == u'\\') text.pop_back();
  // "C:\" became "C:" on the line above and gets its backslash back here.
  if (isBareDrive(text)) text.push_back(u'\\');
  return text;
}

std::optional<RetargetedArguments> retargetedArguments(std::u16string_view arguments) {
  // For example, `~"D:\App\run.exe" -a` gives the target D:\App\run.exe and the arguments "-a".
  // Without a closing quote, all the text after ~" is the target.
  if (arguments.substr(0, 2) != u"~\"") return std::nullopt;
  std::u16string_view rest = arguments.substr(2);
  size_t quote = rest.find(u'"');
  if (quote == std::u16string_view::npos) return RetargetedArguments{std::u16string(rest), {}};
  return RetargetedArguments{std::u16string(rest.substr(0, quote)), trimmed(rest.substr(quote + 1))};
}

std::u16string captionFolder(std::u16string_view caption) {
  size_t slash = caption.find_last_of(u'\\');
  // Splits at the last backslash, so "A\B\Name" gives "A\B".
  return slash == std::u16string_view::npos ? std::u16string() : std::u16string(caption.substr(0, slash));
}

ProgramAndArguments splitShortcutCommand(std::u16string_view command, bool splitAtBlank) {
  std::u16string text = trimmed(command);
  if (!text.empty() && text[0] == u'"') {
    size_t close = text.find(u'"', 1);
    // With an unclosed quote, everything after the opening quote is the program and there are no
    // arguments.
    if (close == std::u16string::npos) return {text.substr(1), {}};
    return {text.substr(1, close - 1), trimmed(std::u16string_view(text).substr(close + 1))};
  }
  if (splitAtBlank) {
    size_t blank = text.find_first_of(u" \t");
    if (blank != std::u16string::npos) return {text.substr(0, blank), trimmed(std::u16string_view(text).substr(blank))};
  }
  return {text, {}};
}

std::u16string writeShortcutAppIds(const std::map<std::u16string, std::u16string>& ids) {
  std::u16string text;
  // Lines come out in the map's caption order, each ended by CRLF.
  for (const auto& [caption, id] : ids) text += caption + u"\t" + id + u"\r\n";
  return text;
}

std::map<std::u16string, std::u16string> readShortcutAppIds(std::u16string_view text) {
  std::map<std::u16string, std::u16string> ids;
  size_t start = 0;
  while (start < text.size()) {
    // Either CR or LF ends a line. A CRLF pair therefore leaves an empty line between them, which
    // the tab test below skips.
    size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string_view::npos) end = text.size();
    std::u16string_view line = text.substr(start, end - start);
    size_t tab = line.find(u'\t');
    // Both the caption and the id must be non-empty. When a caption repeats, the later line wins.
    if (tab != std::u16string_view::npos && tab > 0 && tab + 1 < line.size()) {
      ids[std::u16string(line.substr(0, tab))] = std::u16string(line.substr(tab + 1));
    }
    start = end + 1;
  }
  return ids;
}

}  // namespace tessaron
