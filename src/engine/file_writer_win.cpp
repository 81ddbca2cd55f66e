/*
 * Writes one payload file to its target. Creating the file is tried up to three times. The archive
 * content is then streamed in and given its stored time, optionally read back and checked by size
 * and checksum, and given its stored attributes. If every create fails, the failure is reported. A
 * file that existed before (or any file, with the project's option) is instead streamed into a
 * temporary file beside it and moved over it at the next restart. The content stream is read only
 * by a create that succeeded, so the replacement reads content that the failed attempts never
 * took.
 */
#include "engine/file_writer_win.h"

#include <windows.h>

#include <vector>

#include "core/format_text.h"
#include "core/path_text.h"
#include "engine/install_run.h"
#include "format/checksum.h"
#include "format/option_bits.h"
#include "log/install_log_win.h"
#include "platform/file_system_win.h"
#include "platform/win_text_win.h"
#include "run/localized_message.h"
#include "run/setup_archive_win.h"
#include "uninstall/deferred_files_win.h"

namespace tessaron {
namespace {

constexpr int kMessageCannotWrite = 31;
constexpr int kAttempts = 3;
constexpr DWORD kRetryPauseMs = 50;
constexpr DWORD kSettableAttributes = 0x1127;  // read-only, hidden, system, archive, temporary, offline
// Verification reads the written file back in pieces of this size (256 KiB).
constexpr DWORD kVerifyPiece = 256 * 1024;

// What streaming a content into a file found (the checksum only when files are verified).
struct StreamedContent {
  bool written = false;
  DWORD error = 0;  // of the first write that failed
  uint64_t size = 0;
  uint32_t checksum = 0;
};

// Streams the content into the open `file`, sets its times when it was all written and
// closes it. The content is always taken whole, even after a write failed.
StreamedContent streamInto(HANDLE file, const WriteRequest& request) {
  StreamedContent result;
  result.written = true;
  const bool verified = currentProject().firstOptionWord() & kFirstVerifyWrittenFiles;
  SetupChecksumAccumulator sum;
  request.content([&](const uint8_t* data, size_t length) {
    if (verified) sum.add(data, length);
    result.size += length;
    // After the first failed write, the remaining pieces are still taken, summed and counted, but
    // no further write is tried. `error` keeps the first failure's code.
    if (!result.written) return;
    DWORD written = 0;
    if (!WriteFile(file, data, static_cast<DWORD>(length), &written, nullptr) || written != length) {
      result.written = false;
      result.error = GetLastError();
    }
  });
  result.checksum = sum.finish();
  // Times are set only after a complete write, and only when the item has a stored time. The
  // handle is closed in every case, so the caller must not use it afterwards.
  if (result.written && !request.modifiedTime.isAbsent()) setFileTimes(file, request.modifiedTime);
  CloseHandle(file);
  return result;
}

HANDLE createForWriting(const std::u16string& path) {
  // The file is opened with no sharing and CREATE_ALWAYS, so an existing file is truncated. A file
  // held open elsewhere makes the create fail, which leads to the retries and then to the
  // replacement path.
  return CreateFileW(wide(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// True when the file reads back as the streamed content: its size and checksum.
bool fileHolds(const std::u16string& path, const StreamedContent& streamed) {
  HANDLE file = CreateFileW(wide(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::vector<uint8_t> buffer(kVerifyPiece);
  SetupChecksumAccumulator sum;
  uint64_t size = 0;
  bool readable = true;
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file, buffer.data(), kVerifyPiece, &read, nullptr)) {
      readable = false;
      break;
    }
    if (read == 0) break;
    sum.add(buffer.data(), read);
    size += read;
  }
  CloseHandle(file);
  // A read error, or any difference in size or checksum, counts as a mismatch.
  return readable && size == streamed.size && sum.finish() == streamed.checksum;
}

bool driveIsMissing(const std::u16string& path) {
  // Only a path that starts with a drive letter and a colon is checked. For 'D:\x' the root 'D:\'
  // is tested, and a path without a drive letter is never called missing.
  if (path.size() < 2 || path[1] != u':') return false;
  std::u16string root = path.substr(0, 2) + u"\\";
  return GetDriveTypeW(wide(root)) == DRIVE_NO_ROOT_DIR;
}

std::u16string cannotWriteText(const std::u16string& target, DWORD error) {
  return formatText(u"%s %s\r\n%s\r\n\r\n", {localizedMessage(kMessageCannotWrite), target, systemErrorText(error)});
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
  HANDLE file = createForWriting(temporary);
  // The error of a failed create is read at once. It is later replaced by the first write error,
  // or by the move's error after a complete write.
  DWORD error = GetLastError();
  if (file != INVALID_HANDLE_VALUE) {
    StreamedContent streamed = streamInto(file, request);
    error = streamed.error;
    if (streamed.written && moveFile(temporary, request.target, kMoveAtReboot)) {
      registered = true;
      currentRun().rebootRequired = true;
      return formatText(u"\"%s\" was successfully registered for replacement.\r\nTemporary file is \"%s\"\r\n"
                        u"Reboot will be required.\r\n\r\n",
                        {request.target, temporary});
    }
    if (streamed.written) error = GetLastError();
  }
  // Every path that did not register a replacement deletes the temporary file.
  DeleteFileW(wide(temporary));
  return formatText(u"Failed to register '%s' for replacement with temporary file '%s'\r\n%s\r\n\r\n",
                    {request.target, temporary, systemErrorText(error)});
}

void applyAttributes(const WriteRequest& request) {
  // 0xFFFFFFFF asks for the attributes to be left as they are.
  if (request.attributes == 0xFFFFFFFF) return;
  DWORD current = GetFileAttributesW(wide(request.target));
  if (current == INVALID_FILE_ATTRIBUTES) return;
  // Only the settable bits come from the request and the rest are kept. Example: current 0x21
  // (read-only, archive) with a request of 0 gives 0, which is set as FILE_ATTRIBUTE_NORMAL.
  DWORD wanted = (current & ~kSettableAttributes) | (request.attributes & kSettableAttributes);
  if (wanted != current) SetFileAttributesW(wide(request.target), wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted);
}

// Streams into the created target and checks it when the project asks to.
FileWriteOutcome writeCreated(HANDLE file, const WriteRequest& request) {
  StreamedContent streamed = streamInto(file, request);
  if (!streamed.written) {
    installLog().addFailureText(cannotWriteText(request.target, streamed.error));
    return FileWriteOutcome::Failed;
  }
  // The read-back check runs only with the project's verify option, on the size and checksum that
  // streamInto collected.
  if ((currentProject().firstOptionWord() & kFirstVerifyWrittenFiles) && !fileHolds(request.target, streamed)) {
    // A file that reads back different has no system error to show.
    installLog().addFailureText(cannotWriteText(request.target, 0));
    return FileWriteOutcome::Failed;
  }
  applyAttributes(request);
  return FileWriteOutcome::Written;
}

}  // namespace

ContentStream contentFromMemory(const uint8_t* data, size_t size) {
  return [data, size](const ContentSink& sink) {
    for (size_t done = 0; done < size;) {
      // Example: a size of 0 never calls the sink. A larger size arrives in full pieces of
      // kFileContentPiece and one shorter last piece.
      size_t piece = size - done < kFileContentPiece ? size - done : kFileContentPiece;
      sink(data + done, piece);
      done += piece;
    }
  };
}

bool setFileTimes(HANDLE file, const StoredTime& time) {
  SYSTEMTIME local = {};
  local.wYear = static_cast<WORD>(time.year);
  local.wMonth = static_cast<WORD>(time.month);
  local.wDay = static_cast<WORD>(time.day);
  local.wHour = static_cast<WORD>(time.hour);
  local.wMinute = static_cast<WORD>(time.minute);
  local.wSecond = static_cast<WORD>(time.second);
  FILETIME localTime, utcTime;
  // The stored time is a local calendar time. It is converted to UTC and set as both creation and
  // last-write time, while the access time is left unchanged.
  if (!SystemTimeToFileTime(&local, &localTime) || !LocalFileTimeToFileTime(&localTime, &utcTime)) return false;
  return SetFileTime(file, &utcTime, nullptr, &utcTime) != FALSE;
}

FileWriteOutcome writeInstalledFile(const WriteRequest& request) {
  uint32_t first = currentProject().firstOptionWord();
  DWORD error = 0;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    // Attempts are 50 ms apart.
    if (attempt > 1) Sleep(kRetryPauseMs);
    HANDLE file = createForWriting(request.target);
    if (file != INVALID_HANDLE_VALUE) return writeCreated(file, request);
    error = GetLastError();
    // Only after the first failure: a missing folder is created and, with the project's option,
    // read-only, hidden and system are cleared from an existing target. The next attempts then
    // retry the create.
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
  // A missing drive ends in a failure, with no replacement tried.
  if (driveIsMissing(request.target)) {
    report += formatText(u"Drive %s: is not present.\r\n", {request.target.substr(0, 1)});
    installLog().addFailureText(report);
    return FileWriteOutcome::Failed;
  }
  // The error shown is the one from the last attempt.
  std::u16string errorText = systemErrorText(error);
  if (!errorText.empty()) report += errorText + u"\r\n\r\n";
  // A replacement is tried for a file that existed before, or for any file with the project's
  // option, but never after an invalid-name error.
  bool replaceable = (request.existedBefore || (first & kFirstReplaceInUseFiles)) && error != ERROR_INVALID_NAME;
  if (replaceable) {
    bool registered = false;
    report += registerReplacement(request, registered);
    // A registered replacement goes to the ordinary log and returns DeferredToReboot. Otherwise
    // the whole report, including a failed replacement, is added as a failure.
    if (registered) {
      installLog().LogWide(report);
      return FileWriteOutcome::DeferredToReboot;
    }
  }
  installLog().addFailureText(report);
  return FileWriteOutcome::Failed;
}

}  // namespace tessaron
