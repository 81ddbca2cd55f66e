// The firewall step of an installation as a decision over plain data: which lines open
// what, in which order, which log line each result gives and which lines are kept for the
// uninstaller. No firewall failure stops the run or reaches the failure summary.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "format/firewall_lines.h"
#include "platform/firewall_operations.h"

namespace tessaron {

struct FirewallStepInputs {
  std::u16string firewallText;  // the project's lines (already checked for four fields)
  std::u16string productName;   // the name of an exception whose name field is empty
  std::u16string installDir;    // relative program paths count from here
  std::function<std::u16string(const std::u16string&)> expandPathVariables;
  std::function<bool(const std::u16string&)> fileExists;
};

struct FirewallStepOutcome {
  std::vector<std::u16string> logLines;  // each with its CR LF
  // The lines that opened something and are not kept at uninstallation.
  std::vector<FirewallLine> uninstallRecords;
};

// Connects once, then opens each line's program or ports in order.
FirewallStepOutcome openFirewallExceptions(const FirewallStepInputs& inputs, FirewallOperations& firewall);

}  // namespace tessaron
