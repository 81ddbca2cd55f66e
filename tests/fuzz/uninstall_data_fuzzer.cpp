// libFuzzer target over Uninstall.DAT as the uninstaller reads it: the file lies in a folder
// anyone with write access to the installation may change, so the reader, the readers of
// its lines and the rewrite must end with a value for every input, never with a crash, a
// leak or a hang. The rewrite must read back as what was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/text.h"
#include "uninstall/uninstall_data.h"
#include "uninstall/uninstall_folder_rules.h"
#include "uninstall/uninstall_record_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tessaron;
  std::string_view file(reinterpret_cast<const char*>(data), size);
  UninstallData read = readUninstallData(file);
  for (const std::string& line : read.items.lines()) {
    if (std::optional<UninstallItem> item = readItemLine(line, cp1252ToUtf16)) {
      if (item->kind == UninstallItemKind::RegistryKey) isTooBroadToDelete(item->path);
    }
  }
  for (const std::string& line : read.firewallLines) readFirewallLine(line, cp1252ToUtf16);
  for (const std::string& line : read.msiLines) readMsiLine(line, cp1252ToUtf16);
  readRegistryMergeRemovals(read.registryMergeText);
  createdParentFolders(u"C:\\Apps\\Q", read.createdFolders);

  // Only the orders for uninstall time are written back.
  size_t uninstallOrders = 0;
  for (const ConditionalDeletion& order : read.conditionalDeletions) {
    if (order.phaseFlags & kApplyAtUninstall) ++uninstallOrders;
  }
  UninstallData again = readUninstallData(writeUninstallData(read));
  if (again.items.lines() != read.items.lines() || again.createdFolders != read.createdFolders ||
      again.pathAddition != read.pathAddition || again.conditionalDeletions.size() != uninstallOrders) {
    std::abort();
  }
  return 0;
}
