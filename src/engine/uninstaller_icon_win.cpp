/*
 * Replaces an executable's icon in one resource-update session. The parsed icon file's images
 * become RT_ICON ids 1..n, then a group built from them becomes RT_GROUP_ICON 1. If parsing or any
 * write fails, the session is discarded.
 */
#include "engine/uninstaller_icon_win.h"

#include <windows.h>

#include "engine/icon_resources.h"
#include "platform/win_text_win.h"

namespace tessaron {

IconReplacement replaceIcon(const std::u16string& executable, const std::vector<uint8_t>& iconFile) {
  constexpr WORD kUsEnglish = 1033;
  HANDLE update = BeginUpdateResourceW(wide(executable), FALSE);
  if (!update) return IconReplacement::OpenFailed;
  std::optional<IconResources> icons = parseIconFile(iconFile);
  bool ok = icons.has_value();
  size_t written = 0;
  for (; ok && written < icons->images.size(); ++written) {
    std::vector<uint8_t>& image = icons->images[written];
    ok = UpdateResourceW(update, RT_ICON, MAKEINTRESOURCEW(written + 1), kUsEnglish, image.data(),
                         static_cast<DWORD>(image.size()));
  }
  if (ok) {
    std::vector<uint8_t> group = iconGroupResource(*icons, written);
    ok = UpdateResourceW(update, RT_GROUP_ICON, MAKEINTRESOURCEW(1), kUsEnglish, group.data(),
                         static_cast<DWORD>(group.size()));
  }
  // Passing TRUE to EndUpdateResourceW discards the pending writes, so a partial update never
  // reaches the file.
  if (!EndUpdateResourceW(update, ok ? FALSE : TRUE) || !ok) return IconReplacement::UpdateFailed;
  return IconReplacement::Replaced;
}

}  // namespace tessaron
