// The text rules of making shortcuts: the link file's name, the working folder as the link
// stores it, arguments that name another target, captions with a sub-folder, the commands
// of the taskbar pin and the root shortcut, and the application ids the project gives
// shortcuts by caption.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tessaron {

// The link path with ".LNK" appended unless it already ends with ".lnk" (any letter case).
std::u16string linkFilePath(std::u16string_view path);

// The working folder as the link stores it: trimmed, a trailing "\" removed, except that a
// bare drive keeps or gets its "\" ("C:" and "C:\" give "C:\").
std::u16string linkWorkingFolder(std::u16string_view folder);

// Arguments that begin with ~" name the target themselves: the text up to the next double
// quote is the target and the rest, trimmed, the arguments.
struct RetargetedArguments {
  std::u16string target;
  std::u16string arguments;
};
std::optional<RetargetedArguments> retargetedArguments(std::u16string_view arguments);

// The sub-folder part of a caption ("Tools" of "Tools\Name"); empty without a "\".
std::u16string captionFolder(std::u16string_view caption);

// A command split into its program and arguments: a quoted beginning is the program and the
// rest (trimmed) the arguments; `splitAtBlank` also splits an unquoted command at its first
// blank (the root shortcut), otherwise an unquoted command is the program whole (the pin).
struct ProgramAndArguments {
  std::u16string program;
  std::u16string arguments;
};
ProgramAndArguments splitShortcutCommand(std::u16string_view command, bool splitAtBlank);

// Application user model ids by shortcut caption, stored as "<caption>\t<id>" lines.
std::u16string writeShortcutAppIds(const std::map<std::u16string, std::u16string>& ids);
std::map<std::u16string, std::u16string> readShortcutAppIds(std::u16string_view text);

// The longest id the shell accepts.
inline constexpr size_t kMaxAppIdLength = 128;

}  // namespace tessaron
