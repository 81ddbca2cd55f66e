// The program icon in the system's large and small sizes, for every window and dialog.
#pragma once

#include <windows.h>

namespace tessaron {

constexpr int kProgramIconResource = 1;

struct ProgramIcons {
  HINSTANCE instance = nullptr;
  HICON large = nullptr;
  HICON small = nullptr;
};

void loadProgramIcons(HINSTANCE instance);
const ProgramIcons& programIcons();

}  // namespace tessaron
