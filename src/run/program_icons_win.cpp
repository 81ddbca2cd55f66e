/*
 * Loads the program icon resource at the system's large and small icon sizes into one process-wide
 * ProgramIcons, which programIcons returns by reference.
 */
#include "run/program_icons_win.h"

namespace tessaron {
namespace {

ProgramIcons g_icons;

HICON loadIconOfSize(HINSTANCE instance, int widthMetric, int heightMetric) {
  // The pixel sizes come from the system metrics at the time of the call; a failed load leaves a
  // null handle.
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kProgramIconResource), IMAGE_ICON,
                                       GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric),
                                       LR_DEFAULTCOLOR));
}

}  // namespace

void loadProgramIcons(HINSTANCE instance) {
  g_icons.instance = instance;
  g_icons.large = loadIconOfSize(instance, SM_CXICON, SM_CYICON);
  g_icons.small = loadIconOfSize(instance, SM_CXSMICON, SM_CYSMICON);
}

// Until loadProgramIcons has run, all three fields are null.
const ProgramIcons& programIcons() { return g_icons; }

}  // namespace tessaron
