// The state of one uninstallation: the registration values, what Uninstall.DAT listed, the
// failure text and the files removed so far. The sequence fills it; each removal step reads
// what it needs and adds to the failure text.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry_options.h"
#include "scripting/path_variables.h"
#include "uninstall/uninstall_data.h"
#include "uninstall/uninstall_settings.h"

namespace tessaron {

struct UninstallRun {
  UninstallSettings settings;
  UninstallData data;
  std::u16string dataPath;           // <uninstall folder>\Uninstall.DAT
  PathVariableSession paths;         // the installation's folders for %Name% and the batches
  bool silent = false;               // no question, box or window
  bool automatic = false;            // /a: the quiet uninstall command, no confirmation
  bool redirectionOff = false;       // switched off for a 64-bit installation
  std::u16string failures;           // what could not be undone, shown at the end
  std::set<std::string> removedFiles;  // 8-bit paths, ASCII letters in lower case
  std::vector<std::u16string> recordedFolders;  // the "~" items, removed after the files
  // Shared files no one uses any more that could not be deleted; they join the items that
  // the rewritten Uninstall.DAT lists.
  std::vector<std::u16string> undeletedSharedFiles;

  void addFailure(std::u16string_view text) { failures += text; }
  bool failed() const { return !failures.empty(); }
  // The registry view of the product key deletes: the 64-bit one for a 64-bit installation.
  unsigned productKeyView() const { return settings.bitness == 1 ? kRegView64 : 0; }
};

}  // namespace tessaron
