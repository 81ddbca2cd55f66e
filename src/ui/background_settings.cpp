/*
 * Builds BackgroundSettings from an installer project, decides whether the installer shows a
 * background, and parses the decimal colour text of the registration values.
 */
#include "ui/background_settings.h"

#include "core/text.h"

namespace tessaron {

BackgroundSettings backgroundSettingsFromProject(const InstallProject& project) {
  BackgroundSettings s;
  s.displayTitle = project.displayName;
  s.titleSize = project.titleSize;
  s.titleColor = project.titleColor;
  s.titleShadow = project.titleShadow;
  s.titlePosition = project.titlePosition;
  s.titleFont = cp1252ToUtf16(project.titleFont);
  s.topColor = project.topColor;
  s.bottomColor = project.bottomColor;
  s.monoColor = project.monoColor();
  // An empty project text keeps the default "Setup".
  if (!project.taskbarText.empty()) s.taskbarText = project.taskbarText;
  s.copyrightText = project.copyrightText;
  s.copyrightFont = project.copyrightFont;
  s.copyrightSize = project.copyrightSize;
  s.copyrightColor = project.copyrightColor;
  s.copyrightPosition = project.copyrightPos;
  s.picture = project.backgroundBitmap;
  s.bitmapTransparentIndex = project.bitmapTpi;
  s.stretchMode = project.stretchMode;
  s.bitmapSize = project.bitmapSize;
  // Any nonzero masked bit makes this true.
  s.maximized = project.secondOptionWord() & kSecondBackgroundSizing;
  return s;
}

bool installerShowsBackground(const InstallProject& project, bool silent) {
  return !silent && !(project.firstOptionWord() & kFirstNoBackgroundWindow);
}

// Example: "16777215" gives 0xFFFFFF; "4294967296" passes 32 bits on its last digit and gives 0,
// as does any sign, space or hex digit.
uint32_t parseColorText(std::string_view text) {
  if (text.empty()) return 0;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + uint64_t(c - '0');
    // Checked after each digit, so the value stays below 2^36 and the 64-bit accumulator never
    // overflows.
    if (value > 0xFFFFFFFFu) return 0;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace tessaron
