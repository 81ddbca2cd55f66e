/*
 * Decides which stored destination kinds are valid and compares file entries field by field.
 */
#include "format/file_entry.h"

#include <tuple>

namespace tessaron {

bool isKnownDestinationKind(uint32_t value) {
  // Accepts 0, 1 and 4 through 12.
  return value <= 12 && value != 2 && value != 3;
}

bool FileEntry::operator==(const FileEntry& o) const {
  auto fields = [](const FileEntry& e) {
    return std::tie(e.name, e.destinationKind, e.flags, e.attributes, e.modifiedTime, e.label,
                    e.shortcutIcon, e.shortcutArguments, e.destination, e.shortcutWorkingDir,
                    e.msiUiLevel);
  };
  return fields(*this) == fields(o);
}

}  // namespace tessaron
