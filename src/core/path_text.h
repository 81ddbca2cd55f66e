// Path text in Windows form (backslash separators, optional drive letter and colon), as
// plain functions over text: the file layer, the batch writer and the uninstaller share
// them, and none of them touches the file system.
#pragma once

#include <string>
#include <string_view>

namespace tessaron {

// Joins two path pieces with exactly the separator they need: an empty piece gives the
// other; a `b` that begins with "\" drops the trailing backslashes of `a`; otherwise one
// backslash is added unless `a` ends with ":" or "\" (so "C:" and "x" give "C:x").
std::u16string joinPath(std::u16string_view a, std::u16string_view b);

// The index of the extension dot of the last path component, or -1 when it has none
// ("C:\a.b\c" has none: a dot in a folder name does not count).
long extensionIndex(std::u16string_view path);

// Replaces the extension of `path` with `extension`, or appends it when the path has none;
// "bak" and ".bak" both give "name.bak". An empty path or an empty extension leaves the
// path unchanged.
std::u16string changeExtension(std::u16string_view path, std::u16string_view extension);

// The text after the last "\" or "/" (the whole text when it has neither).
std::u16string_view lastPathComponent(std::u16string_view path);

// The folder part of `path`: trailing backslashes are dropped first, then everything from
// the last backslash on; empty when no backslash remains. Always shorter than `path`, so a
// walk up the parents ends.
std::u16string parentFolderOf(std::u16string_view path);

// True for text that is empty or holds only spaces and tabs.
bool isBlank(std::u16string_view text);

}  // namespace tessaron
