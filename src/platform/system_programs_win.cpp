/*
 * Chooses the system folder by the product's bitness and joins fileName to it, or returns the bare
 * fileName when no folder can be read.
 */
#include "platform/system_programs_win.h"

#include <windows.h>

#include "core/path_text.h"
#include "platform/win_text_win.h"

namespace tessaron {

std::u16string systemProgramPath(std::u16string_view fileName, bool product64Bit) {
  wchar_t folder[MAX_PATH];
  UINT length = 0;
  if (!product64Bit) length = GetSystemWow64DirectoryW(folder, MAX_PATH);  // 0 on 32-bit Windows
  // A length of zero or of MAX_PATH and more counts as no folder, and the native system folder is
  // tried instead.
  if (length == 0 || length >= MAX_PATH) length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::u16string(fileName);
  return joinPath(fromWide(folder, length), fileName);
}

}  // namespace tessaron
