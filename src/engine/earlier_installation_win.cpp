/*
 * Tells the file phase whether an earlier installation of the product listed a path as a file in
 * its uninstall data. The list is read once, on the first question, into a set of upper-cased
 * paths. Every call then looks up the upper-cased path in that set.
 */
#include "engine/earlier_installation_win.h"

#include <cwctype>
#include <set>

#include "core/text.h"
#include "engine/install_run.h"
#include "platform/win_text_win.h"
#include "run/setup_archive_win.h"
#include "uninstall/uninstall_data_file_win.h"
#include "uninstall/uninstall_record_lines.h"

namespace tessaron {
namespace {

std::u16string folded(std::u16string text) {
  for (char16_t& c : text) c = static_cast<char16_t>(towupper(c));
  return text;
}

const std::set<std::u16string>& recordedFiles() {
  // Built once for the process: with no existing installation, or uninstall data that fails to
  // load, the set stays empty for the whole run.
  static const std::set<std::u16string> files = [] {
    std::set<std::u16string> found;
    const InstallRun& run = currentRun();
    if (!run.existingInstallation) return found;
    UninstallData data(ansiToUtf16);
    if (!loadUninstallData(uninstallDataPath(run.oldInstallLocation, currentProject().uninstallSubdir), data).ok()) {
      return found;
    }
    for (const std::string& line : data.items.lines()) {
      std::optional<UninstallItem> item = readItemLine(line, ansiToUtf16);
      if (item && item->kind == UninstallItemKind::File) found.insert(folded(item->path));
    }
    return found;
  }();
  return files;
}

}  // namespace

bool earlierInstallationRecorded(const std::u16string& path) { return recordedFiles().count(folded(path)) > 0; }

}  // namespace tessaron
