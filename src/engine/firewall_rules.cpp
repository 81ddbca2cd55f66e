/*
 * Turns the project's firewall lines into calls on a FirewallOperations object and gathers the
 * results as data: log lines and uninstall records. openFirewallExceptions connects once, reads
 * each line and hands it to openPort or authorizeProgram, both of which append to the same log
 * vector. A line is recorded for the uninstaller only when its helper returns true and the line is
 * not marked as kept.
 */
#include "engine/firewall_rules.h"

#include "core/format_text.h"
#include "engine/target_path.h"
#include "format/firewall_lines.h"

namespace tessaron {
namespace {

// Opens the port for TCP, then UDP, as its bits ask; the line counts as done when the last
// call made succeeded (and not when no bit asked for any call).
bool openPort(const FirewallLine& line, const std::u16string& name, FirewallOperations& firewall,
              std::vector<std::u16string>& log) {
  const uint32_t port = line.port();
  const struct {
    uint32_t bit;
    int32_t protocol;
    const char16_t* added;
  } protocols[] = {
      {kFirewallTcpBit, kFirewallProtocolTcp, u"Added firewall exception: TCP port %d\r\n"},
      {kFirewallUdpBit, kFirewallProtocolUdp, u"Added firewall exception: UDP port %d\r\n"},
  };
  // Overwritten by each call, so only the last call counts. For example, with both TCP and UDP
  // bits set, a failed TCP call followed by a successful UDP call gives true and the line is
  // recorded.
  bool lastSucceeded = false;
  for (const auto& p : protocols) {
    if (!(line.protocolBits() & p.bit)) continue;
    int code = firewall.addPort(port, p.protocol, name);
    lastSucceeded = code == firewall_code::kOk;
    log.push_back(lastSucceeded ? formatText(p.added, {port})
                                : formatText(u"Failed to open firewall port %d, code %d\r\n", {port, code}));
  }
  return lastSucceeded;
}

bool authorizeProgram(const FirewallLine& line, const std::u16string& name, const FirewallStepInputs& inputs,
                      FirewallOperations& firewall, std::vector<std::u16string>& log) {
  // The target's variables are expanded first; a relative result then counts from the install
  // folder.
  std::u16string path = resolveAgainst(inputs.installDir, inputs.expandPathVariables(line.target));
  // Existence is checked before any firewall call, so a missing program gets its own log line and
  // leaves the firewall untouched.
  if (!inputs.fileExists(path)) {
    log.push_back(formatText(u"Failed to add firewall exception for \"%s\": file does not exist\r\n", {path}));
    return false;
  }
  int code = firewall.addApplication(path, name);
  if (code != firewall_code::kOk) {
    log.push_back(formatText(u"Failed to add firewall exception for \"%s\", code %d\r\n", {path, code}));
    return false;
  }
  log.push_back(u"Added firewall exception: " + path + u"\r\n");
  return true;
}

}  // namespace

FirewallStepOutcome openFirewallExceptions(const FirewallStepInputs& inputs, FirewallOperations& firewall) {
  FirewallStepOutcome outcome;
  std::vector<std::u16string> lines = firewallTextLines(inputs.firewallText);
  // With no lines, no connection is made and the outcome stays empty.
  if (lines.empty()) return outcome;
  // A failed connection gives one log line and no records; none of the lines is tried.
  if (int code = firewall.connect(); code != firewall_code::kOk) {
    outcome.logLines.push_back(formatText(u"Failed to connect to the firewall service: code %d\r\n", {code}));
    return outcome;
  }
  for (const std::u16string& text : lines) {
    std::optional<FirewallLine> line = readFirewallExceptionLine(text);
    if (!line) continue;  // refused when the installer started
    // An empty name field takes the product name.
    const std::u16string& name = line->name.empty() ? inputs.productName : line->name;
    bool done = line->isPort() ? openPort(*line, name, firewall, outcome.logLines)
                               : authorizeProgram(*line, name, inputs, firewall, outcome.logLines);
    if (done && !line->isKept()) outcome.uninstallRecords.push_back(*line);
  }
  return outcome;
}

}  // namespace tessaron
