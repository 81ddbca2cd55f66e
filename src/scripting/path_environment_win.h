// UpdateSystemPath: puts the product's folder into the system-wide search path at the end
// of an installation, and takes it out again when the product is uninstalled.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tessaron {

struct SystemPathContext {
  std::u16string installDir;
  // Receives the log line of a folder that is not added; may be empty.
  std::function<void(std::u16string_view)> log;
  // Receives the folder when this call added it (the value was written with it); not
  // called when the folder was there already. May be empty.
  std::function<void(const std::u16string&)> added;
};

// Adds (`add`) or removes the folder that `subfolderSetting` names (already expanded; see
// searchPathFolder) in the "Path" value of the system environment key, written back as
// REG_EXPAND_SZ. Nothing happens when the key cannot be opened for writing or "Path" is
// empty; a folder that does not exist is not added (and logged). Running programs are not
// told. Returns an empty text in every case: nothing from here is shown to the user or
// counted as a failure.
std::u16string UpdateSystemPath(bool add, std::u16string_view subfolderSetting, const SystemPathContext& context);

// Takes exactly `folder` (an entry this installation recorded as added) out of the system
// search path; the uninstaller's way, so that an entry the user had before stays.
void RemoveSystemPathEntry(std::u16string_view folder);

}  // namespace tessaron
