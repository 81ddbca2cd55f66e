// Uninstall.DAT on disk: loading the file whole into the record and saving the record in
// one piece. The layout is uninstall/uninstall_data.h's; the size rule, the replacement
// file and the uninstaller's load failure text are in uninstall/uninstall_file_rules.h.
#pragma once

#include <windows.h>

#include <string>

#include "platform/file_errors.h"
#include "uninstall/uninstall_data.h"

namespace tessaron {

struct UninstallDataFileResult {
  FileError error = FileError::Success;
  DWORD systemError = ERROR_SUCCESS;  // the Windows error behind `error`, for its text
  bool ok() const { return error == FileError::Success; }
};

// Reads the file at `path` whole and replaces `data` with what it holds (unmarked paths in
// the system ANSI code page). Fails, leaving `data` as it was, with the error of the open
// (IsAFolder for a folder), TooLargeToLoad for a file of 2 GiB or more, or ReadFailed.
// Malformed lines are skipped; they never fail the load.
UninstallDataFileResult loadUninstallData(const std::u16string& path, UninstallData& data);

// Writes the whole file for `data` to `path`, replacing any file there, with normal
// attributes. The text goes to a file beside it first and is moved over the old one only
// when it was written completely, so a failed save leaves the old file intact. An empty
// path is InvalidFileName, a short write WriteFailed, other failures the error of the
// file operation.
UninstallDataFileResult saveUninstallData(const std::u16string& path, const UninstallData& data);

}  // namespace tessaron
