/*
 * Writes the end of a run into Install.log on disk. appendRunToLogFile opens or creates the log.
 * When an existing log is small enough and lacks the UTF-8 byte-order mark, it first rewrites that
 * log in place from code page 1252. It then appends the opening, the header, the temporary log's
 * bytes, a CR LF and the ending at the end of the file. appendTextToLogFile adds later text to the
 * log, starting a new file with the byte-order mark. Both return false at the first failed step
 * and keep whatever was already written.
 */
#include "log/log_file_win.h"

#include <windows.h>

#include "log/log_format.h"
#include "platform/file_handle_win.h"
#include "platform/win_text_win.h"

namespace tessaron {
namespace {

// Reads `size` bytes from the file's start into `content`. readSomeBytes may return fewer bytes
// than asked, so it loops; a result of 0 or less (an early end of file, or an error) fails the
// read.
bool readWhole(HANDLE file, std::string& content, unsigned long long size) {
  content.resize(static_cast<size_t>(size));
  if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
  size_t done = 0;
  while (done < content.size()) {
    long long read = readSomeBytes(file, content.data() + done, content.size() - done);
    if (read <= 0) return false;
    done += static_cast<size_t>(read);
  }
  return true;
}

// Rewrites an old code page 1252 log as UTF-8 with the byte-order mark. A log that already
// has the mark, or one too large to hold in memory, stays as it is.
void convertOldLog(HANDLE file, unsigned long long size) {
  if (size > kLargestConvertedLogBytes) return;
  std::string content;
  // A log that already begins with the mark is taken as UTF-8 and left alone, as is one that could
  // not be read whole.
  if (!readWhole(file, content, size) || startsWithUtf8ByteOrderMark(content)) return;
  std::string converted = convertCp1252LogToUtf8(content);
  if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return;
  // SetEndOfFile cuts the file at the end of the converted text, so no old bytes remain after it.
  // A failed write leaves the file partly rewritten, and the run is still appended after it.
  if (writeAllBytes(file, converted)) SetEndOfFile(file);
}

}  // namespace

bool appendRunToLogFile(const std::u16string& logPath, const std::string& header, TemporaryLog& body,
                        const std::string& ending) {
  UniqueFileHandle file(CreateFileW(wide(logPath), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return false;
  // `empty` is decided before any conversion: an empty or just-created file gets the byte-order
  // mark as its opening, and a file with earlier runs gets the separator.
  bool empty = size.QuadPart == 0;
  if (!empty) convertOldLog(file.get(), static_cast<unsigned long long>(size.QuadPart));
  LARGE_INTEGER zero{};
  // The append must seek to the real end, since the conversion moved the file pointer and may have
  // changed the size.
  if (!SetFilePointerEx(file.get(), zero, nullptr, FILE_END)) return false;
  return writeAllBytes(file.get(), std::string(logRunOpening(empty))) && writeAllBytes(file.get(), header) &&
         body.copyTo(file.get()) && writeAllBytes(file.get(), std::string("\r\n")) &&
         writeAllBytes(file.get(), ending);
}

bool appendTextToLogFile(const std::u16string& logPath, const std::string& utf8, bool createIfMissing) {
  UniqueFileHandle file(CreateFileW(wide(logPath), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    createIfMissing ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return false;
  LARGE_INTEGER zero{};
  if (!SetFilePointerEx(file.get(), zero, nullptr, FILE_END)) return false;
  // The size is read before anything is written, so only a new or empty file starts with the mark.
  // Without createIfMissing a missing file makes CreateFileW fail, and nothing is written.
  if (size.QuadPart == 0 && !writeAllBytes(file.get(), std::string(kUtf8ByteOrderMark))) return false;
  return writeAllBytes(file.get(), utf8);
}

}  // namespace tessaron
