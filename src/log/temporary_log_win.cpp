#include "log/temporary_log_win.h"

#include <vector>

#include "platform/file_system_win.h"
#include "platform/win_text_win.h"

namespace tessaron {
namespace {

constexpr size_t kCopyChunkBytes = 64 * 1024;

}  // namespace

bool TemporaryLog::open() {
  closeAndDelete();
  // The folder %Temp% names, with its fallbacks: a TEMP that names a missing folder
  // must not lose the run's log.
  std::u16string path = makeTempFile(settledTemporaryFolder(), u"", 0);
  if (path.empty()) return false;
  HANDLE file = CreateFileW(wide(path), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    DeleteFileW(wide(path));
    SetLastError(error);
    return false;
  }
  file_.reset(file);
  path_ = std::move(path);
  return true;
}

void TemporaryLog::append(const void* bytes, size_t size) {
  if (!file_.valid() || size == 0) return;
  DWORD savedError = GetLastError();  // a phase may log before it reads its own error
  SetFilePointer(file_.get(), 0, nullptr, FILE_END);
  writeAllBytes(file_.get(), bytes, size);
  SetLastError(savedError);
}

bool TemporaryLog::copyTo(HANDLE destination) {
  if (!file_.valid()) return true;
  if (SetFilePointer(file_.get(), 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
  std::vector<char> chunk(kCopyChunkBytes);
  for (;;) {
    long long read = readSomeBytes(file_.get(), chunk.data(), chunk.size());
    if (read < 0) return false;
    if (read == 0) return true;
    if (!writeAllBytes(destination, chunk.data(), static_cast<size_t>(read))) return false;
  }
}

void TemporaryLog::closeAndDelete() {
  if (!file_.valid()) return;
  file_.reset();
  DeleteFileW(wide(path_));  // normally already gone with the handle
  path_.clear();
}

}  // namespace tessaron
