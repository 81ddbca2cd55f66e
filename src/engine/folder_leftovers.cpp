/*
 * Every name must match one of the shell's view files, ignoring case; an empty list also counts as
 * holding only them.
 */
#include "engine/folder_leftovers.h"

#include "core/text.h"

namespace tessaron {

bool holdsOnlyShellViewFiles(const std::vector<std::u16string>& entryNames) {
  for (const std::u16string& name : entryNames) {
    bool viewFile = false;
    for (const char16_t* shellFile : kShellViewFiles) viewFile = viewFile || equalsIgnoreCase(name, shellFile);
    if (!viewFile) return false;
  }
  return true;
}

}  // namespace tessaron
