// What the background window shows. The installer takes it from its project; the
// uninstaller fills it from the product's registration values, leaving a member at its
// default where a value is absent (the defaults below are those of a missing value).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/install_project.h"

namespace tessaron {

constexpr char16_t kDefaultTaskbarText[] = u"Setup";
constexpr int32_t kOpaqueBitmap = -1;

struct BackgroundSettings {
  std::u16string displayTitle;
  double titleSize = 1.0;
  std::optional<uint32_t> titleColor;  // none: the system's window-text colour
  int titleShadow = 1;
  int titlePosition = 0;
  std::u16string titleFont;            // empty: the system chooses
  std::optional<uint32_t> topColor;    // none: the system's window colour
  uint32_t bottomColor = 0;
  bool monoColor = true;
  std::u16string taskbarText = kDefaultTaskbarText;
  std::u16string copyrightText;
  std::u16string copyrightFont;
  double copyrightSize = 0;
  uint32_t copyrightColor = 0;
  int copyrightPosition = 0;
  std::vector<uint8_t> picture;        // bitmap file bytes; empty: no picture
  int32_t bitmapTransparentIndex = kOpaqueBitmap;
  int stretchMode = 0;
  int bitmapSize = 0;                  // percent; 0: no picture
  bool maximized = false;              // the product asks for a maximised background
};

// The installer's background: the product name as title, the project's colours, texts and
// picture; maximised when the second option word has the sizing bit.
BackgroundSettings backgroundSettingsFromProject(const InstallProject& project);

// The installer shows a background unless the run is silent or the first option word has
// the no-background bit.
bool installerShowsBackground(const InstallProject& project, bool silent);

// CopyrightColor as the registration stores it: a decimal colour value. Empty or
// malformed text (and a number beyond 32 bits) gives black.
uint32_t parseColorText(std::string_view text);

}  // namespace tessaron
