// The file-system operations the installation phases share: existence tests, creating a
// folder with its parents, and unique temporary files. Failures are results (false or an
// empty path) with the Windows error left for the caller's message; nothing is shown.
#pragma once

#include <string>
#include <vector>
#include <string_view>

namespace tessaron {

// True when `path` names something that is not a folder.
bool fileExists(const std::u16string& path);

// True when `path` names a folder, and also when its attributes cannot be read because
// access is denied (a folder the process may not inspect still exists). A file of that
// name is not a folder.
bool folderExists(const std::u16string& path);

// Creates the folder and every missing parent, outermost first. A blank path fails with
// error 267 (ERROR_DIRECTORY); otherwise the result is whether the folder exists
// afterwards, with the error of the failed creation left in GetLastError.
bool ensureFolder(const std::u16string& path);
// ensureFolder that also appends to `created` each folder it made, the deepest first
// (nothing for folders that existed already).
bool ensureFolder(const std::u16string& path, std::vector<std::u16string>& created);

// `path` in the one form two names of the same folder share: made full (".", "..", forward
// slashes and a trailing dot resolved), short 8.3 components made long, and junctions and
// symbolic links followed to their target; no trailing backslash except on a drive root.
// Steps that fail (a folder that does not exist cannot be resolved) leave the path as the
// earlier steps made it.
std::u16string resolvedFolderPath(const std::u16string& path);

// The short 8.3 form of an existing path; empty when the system has none for it.
std::u16string shortPathName(const std::u16string& path);

// The user's temporary folder, with its closing backslash.
std::u16string temporaryFolder();

// The temporary folder that %Temp% names, settled once per process: GetTempPathW's folder
// when it exists, else the Windows folder's "temp", else "c:\temp" (created then); one
// trailing backslash removed. A TEMP that names a missing folder loses nothing this way.
std::u16string settledTemporaryFolder();

// Creates a new, empty, uniquely named file "QXT....<extension>" in `folder` (the
// temporary folder when empty) and returns its path; `extension` may carry one leading
// dot. When Windows cannot make one there, falls back to makeTempName. Empty when a given
// folder does not exist or no name was found.
std::u16string makeTempFile(const std::u16string& folder, std::u16string_view extension, unsigned flags = 0);

// The name-only fallback: a path "QXTnnnn.<extension>" in `folder` (the temporary folder
// when empty) that names nothing yet
// (the file is not created). Unless `flags` has kTempFileStayInFolder it moves on to the
// temporary folder and then to "c:\temp" when `folder` stays crowded. Empty after 400
// names.
std::u16string makeTempName(const std::u16string& folder, std::u16string_view extension, unsigned flags = 0);

}  // namespace tessaron
