// The installation's firewall phase: opens the product's programs and ports through the
// Windows Firewall and records for the uninstaller what it opened and does not keep.
#pragma once

namespace tessaron {

// Skipped without firewall lines, and on removable media when the product asks so.
void installFirewallExceptions();

// Stops the run with the corrupt-installer code when a firewall line does not have its four
// fields; called before anything is installed.
void checkFirewallLines();

}  // namespace tessaron
