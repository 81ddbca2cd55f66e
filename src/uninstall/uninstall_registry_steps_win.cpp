// The product's own registry key and the entries of the registry merge.
#include <windows.h>

#include "platform/registry_paths_win.h"
#include "run/progress_positions.h"
#include "run/progress_report.h"
#include "uninstall/uninstall_folder_rules.h"
#include "uninstall/uninstall_record_lines.h"
#include "uninstall/uninstall_steps_win.h"

namespace tessaron {
namespace {

// Deletes the first key of the walk with its content, then each parent while it is empty.
// `prefix` puts the walk below a user profile.
void deleteKeyWalk(HKEY root, const std::u16string& prefix, const std::vector<std::u16string>& walk, REGSAM view) {
  for (size_t i = 0; i < walk.size(); ++i) {
    RegDeleteResult result = deleteTree(root, prefix + walk[i], i == 0 ? 0 : kRegDeleteOnlyIfEmpty, view);
    if (i > 0 && result != RegDeleteResult::Deleted) break;
  }
}

}  // namespace

void removeProductKeys(UninstallRun& run, RegKey& registration) {
  beginStage(run, kUninstallMessageRegistry, kProgressProductKeys);
  std::vector<std::u16string> walk = productKeyWalk(run.settings.productRegistry);
  if (!walk.empty()) {
    REGSAM view = run.productKeyView();
    deleteKeyWalk(HKEY_LOCAL_MACHINE, u"", walk, view);
    std::vector<std::u16string> profiles;
    listUserProfiles(profiles);
    for (const std::u16string& profile : profiles) deleteKeyWalk(HKEY_USERS, profile + u"\\", walk, view);
  }
  registration.deleteValue(std::u16string(kProductRegistryValue));
}

void removeMergedRegistryEntries(const UninstallRun& run) {
  REGSAM view = run.productKeyView();
  std::vector<RegistryMergeRemoval> removals = readRegistryMergeRemovals(run.data.registryMergeText);
  // Values first: a key listed before its own values is empty only once they are gone.
  for (const RegistryMergeRemoval& removal : removals) {
    if (removal.isValue) deleteValuePath(removal.keyPath + u"\\" + removal.valueName, view);
  }
  for (const RegistryMergeRemoval& removal : removals) {
    if (!removal.isValue) deletePath(removal.keyPath, kRegDeleteOnlyIfEmpty, view);
  }
}

}  // namespace tessaron
