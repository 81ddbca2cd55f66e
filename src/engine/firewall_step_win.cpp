/*
 * Ties the firewall rules to the installer's global state. checkFirewallLines validates the
 * project's lines before anything is installed. installFirewallExceptions fills FirewallStepInputs
 * from the project and the run, runs the rules against the firewall session, copies their log
 * lines into the install log and appends the records to the run's uninstall data.
 */
#include "engine/firewall_step_win.h"

#include "core/text.h"
#include "engine/firewall_rules.h"
#include "engine/install_run.h"
#include "engine/install_sequence_win.h"
#include "format/corrupt_codes.h"
#include "format/firewall_lines.h"
#include "format/option_bits.h"
#include "log/install_log_win.h"
#include "platform/file_system_win.h"
#include "platform/firewall_session_win.h"
#include "run/fatal_reporting_win.h"
#include "run/setup_archive_win.h"
#include "uninstall/uninstall_data.h"

namespace tessaron {

void checkFirewallLines() {
  if (findMalformedFirewallLine(currentProject().extra.firewallText)) {
    reportCorruptInstaller(CorruptCode::BadFirewallEntry);
  }
}

void installFirewallExceptions() {
  const InstallProject& project = currentProject();
  const InstallRun& run = currentRun();
  if (firewallTextLines(project.extra.firewallText).empty()) return;
  // A portable run skips the step only when the project's flag asks for it.
  if (run.paths.portable && (project.productFlags2 & kFlags2NoFirewallWhenPortable)) return;
  FirewallStepInputs inputs;
  inputs.firewallText = project.extra.firewallText;
  inputs.productName = project.displayName;
  inputs.installDir = run.paths.installDir;
  inputs.expandPathVariables = [](const std::u16string& text) { return expandPathVariables(text); };
  inputs.fileExists = [](const std::u16string& path) { return fileExists(path); };
  FirewallStepOutcome outcome = openFirewallExceptions(inputs, firewallSession());
  for (const std::u16string& line : outcome.logLines) installLog().LogWide(line);
  std::string& records = runUninstallData().firewallText;
  // Each record becomes one CR LF line, appended to whatever the uninstall data already holds.
  for (const FirewallLine& line : outcome.uninstallRecords) records += firewallRecordLine(line) + "\r\n";
}

}  // namespace tessaron
