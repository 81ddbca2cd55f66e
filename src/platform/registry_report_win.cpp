/*
 * Keeps process-wide reporting settings in one function-local static instance, filled by the
 * setters and read when a report is made. registryProgramName prefers the set name and otherwise
 * uses the file name of the running module. reportRegistryError shows the system text for the
 * code, then sets the same code again so GetLastError still returns it after the message.
 */
#include "platform/registry_report_win.h"

#include "core/path_text.h"
#include "platform/user_message_win.h"
#include "platform/win_text_win.h"

namespace tessaron {
namespace {

struct RegistryReporting {
  bool silent = false;
  std::u16string programName;
};

RegistryReporting& reporting() {
  static RegistryReporting instance;
  return instance;
}

}  // namespace

void setRegistryReportsSilent(bool silent) { reporting().silent = silent; }

void setRegistryProgramName(const std::u16string& name) { reporting().programName = name; }

std::u16string registryProgramName() {
  if (!reporting().programName.empty()) return reporting().programName;
  return std::u16string(lastPathComponent(ownModulePath()));
}

void reportRegistryError(DWORD error) {
  tellUser(systemErrorText(error), kRegistryErrorTitle, MB_ICONERROR | MB_OK, reporting().silent);
  SetLastError(error);
}

}  // namespace tessaron
