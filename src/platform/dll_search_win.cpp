/*
 * Narrows where libraries loaded by name are searched for.
 */
#include "platform/dll_search_win.h"

#include <windows.h>

namespace tessaron {

void restrictDllSearchToSystemFolder() {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  // Looked up by name, since older systems lack it; when absent or refused, an empty
  // SetDllDirectoryW drops the current folder.
  auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
  if (setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
  SetDllDirectoryW(L"");
}

}  // namespace tessaron
