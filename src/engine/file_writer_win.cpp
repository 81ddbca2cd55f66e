#include "engine/file_writer_win.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "core/format_text.h"
#include "core/path_text.h"
#include "engine/install_run.h"
#include "format/option_bits.h"
#include "log/install_log_win.h"
#include "platform/file_system_win.h"
#include "platform/win_text_win.h"
#include "startup/localized_message.h"
#include "startup/setup_archive_win.h"
#include "uninstall/deferred_files_win.h"

namespace tessaron {
namespace {

constexpr int kMessageCannotWrite = 31;
constexpr int kAttempts = 3;
constexpr DWORD kRetryPauseMs = 50;
constexpr DWORD kSettableAttributes = 0x1127;  // read-only, hidden, system, archive, temporary, offline

// Writes all bytes to a new or truncated file; false with the error in GetLastError.
bool writeWholeFile(const std::u16string& path, const uint8_t* content, size_t size) {
  HANDLE file = CreateFileW(wide(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  size_t done = 0;
  while (ok && done < size) {
    DWORD piece = static_cast<DWORD>(size - done > (1u << 30) ? (1u << 30) : size - done);
    DWORD written = 0;
    ok = WriteFile(file, content + done, piece, &written, nullptr) && written == piece;
    done += written;
  }
  DWORD error = GetLastError();
  CloseHandle(file);
  SetLastError(error);
  return ok;
}

bool fileHoldsExactly(const std::u16string& path, const uint8_t* content, size_t size) {
  HANDLE file = CreateFileW(wide(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::vector<uint8_t> buffer(64 * 1024);
  size_t done = 0;
  bool same = true;
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
      same = false;
      break;
    }
    if (read == 0) break;
    if (done + read > size || std::memcmp(buffer.data(), content + done, read) != 0) {
      same = false;
      break;
    }
    done += read;
  }
  CloseHandle(file);
  return same && done == size;
}

bool driveIsMissing(const std::u16string& path) {
  if (path.size() < 2 || path[1] != u':') return false;
  std::u16string root = path.substr(0, 2) + u"\\";
  return GetDriveTypeW(wide(root)) == DRIVE_NO_ROOT_DIR;
}

// The last attempt for a file in use: a temporary copy beside it that replaces it at the
// next start. Returns the report; `registered` tells whether it worked.
std::u16string registerReplacement(const WriteRequest& request, bool& registered) {
  registered = false;
  std::u16string temporary = makeTempFile(parentFolderOf(request.target), u"");
  if (temporary.empty()) {
    DWORD error = GetLastError();
    return formatText(u"Failed to register '%s' for replacement because no temporary file could be created.\r\n%s\r\n\r\n",
                      {request.target, systemErrorText(error)});
  }
  if (writeWholeFile(temporary, request.content, request.size)) {
    if (!request.modifiedTime.isAbsent()) setFileTimes(temporary, request.modifiedTime);
    if (moveFile(temporary, request.target, kMoveAtReboot)) {
      registered = true;
      currentRun().rebootRequired = true;
      return formatText(u"\"%s\" was successfully registered for replacement.\r\nTemporary file is \"%s\"\r\n"
                        u"Reboot will be required.\r\n\r\n",
                        {request.target, temporary});
    }
  }
  DWORD error = GetLastError();
  DeleteFileW(wide(temporary));
  return formatText(u"Failed to register '%s' for replacement with temporary file '%s'\r\n%s\r\n\r\n",
                    {request.target, temporary, systemErrorText(error)});
}

void applyTimesAndAttributes(const WriteRequest& request) {
  if (!request.modifiedTime.isAbsent()) setFileTimes(request.target, request.modifiedTime);
  if (request.attributes == 0xFFFFFFFF) return;
  DWORD current = GetFileAttributesW(wide(request.target));
  if (current == INVALID_FILE_ATTRIBUTES) return;
  DWORD wanted = (current & ~kSettableAttributes) | (request.attributes & kSettableAttributes);
  if (wanted != current) SetFileAttributesW(wide(request.target), wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted);
}

}  // namespace

bool setFileTimes(const std::u16string& path, const StoredTime& time) {
  SYSTEMTIME local = {};
  local.wYear = static_cast<WORD>(time.year);
  local.wMonth = static_cast<WORD>(time.month);
  local.wDay = static_cast<WORD>(time.day);
  local.wHour = static_cast<WORD>(time.hour);
  local.wMinute = static_cast<WORD>(time.minute);
  local.wSecond = static_cast<WORD>(time.second);
  FILETIME localTime, utcTime;
  if (!SystemTimeToFileTime(&local, &localTime) || !LocalFileTimeToFileTime(&localTime, &utcTime)) return false;
  HANDLE file = CreateFileW(wide(path), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = SetFileTime(file, &utcTime, nullptr, &utcTime) != FALSE;
  CloseHandle(file);
  return ok;
}

FileWriteOutcome writeInstalledFile(const WriteRequest& request) {
  uint32_t first = currentProject().firstOptionWord();
  DWORD error = 0;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    if (attempt > 1) Sleep(kRetryPauseMs);
    if (writeWholeFile(request.target, request.content, request.size)) {
      if (!(first & kFirstVerifyWrittenFiles) || fileHoldsExactly(request.target, request.content, request.size)) {
        applyTimesAndAttributes(request);
        return FileWriteOutcome::Written;
      }
      if (attempt == kAttempts) {
        // A file that reads back different on every attempt has no system error to show.
        installLog().addFailureText(formatText(u"%s %s\r\n%s\r\n\r\n",
                                               {localizedMessage(kMessageCannotWrite), request.target,
                                                systemErrorText(0)}));
        return FileWriteOutcome::Failed;
      }
      continue;
    }
    error = GetLastError();
    if (attempt == 1) {
      if (error == ERROR_PATH_NOT_FOUND) ensureFolder(parentFolderOf(request.target));
      if (first & kFirstOverwriteReadOnlyFiles) {
        DWORD attributes = GetFileAttributesW(wide(request.target));
        if (attributes != INVALID_FILE_ATTRIBUTES) {
          SetFileAttributesW(wide(request.target),
                             attributes & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
        }
      }
    }
  }

  std::u16string report = u"\r\n" + localizedMessage(kMessageCannotWrite) + u" " + request.target + u"\r\n";
  if (driveIsMissing(request.target)) {
    report += formatText(u"Drive %s: is not present.\r\n", {request.target.substr(0, 1)});
    installLog().addFailureText(report);
    return FileWriteOutcome::Failed;
  }
  std::u16string errorText = systemErrorText(error);
  if (!errorText.empty()) report += errorText + u"\r\n\r\n";
  bool replaceable = (request.existedBefore || (first & kFirstReplaceInUseFiles)) && error != ERROR_INVALID_NAME;
  if (replaceable) {
    bool registered = false;
    report += registerReplacement(request, registered);
    if (registered) {
      installLog().LogWide(report);
      return FileWriteOutcome::DeferredToReboot;
    }
  }
  installLog().addFailureText(report);
  return FileWriteOutcome::Failed;
}

}  // namespace tessaron
