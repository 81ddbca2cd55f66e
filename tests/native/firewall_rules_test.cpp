// The firewall step against an in-memory firewall that answers like the real one: already
// listed programs and ports succeed without change, and any call can be made to fail.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/text.h"
#include "engine/firewall_rules.h"
#include "format/firewall_lines.h"
#include "uninstall/uninstall_record_lines.h"

namespace tessaron {
namespace {

// Records each call in order and succeeds unless a failure code is set for that path or port. A
// program or port that is already listed is added again without complaint and returns 0.
class MemoryFirewall : public FirewallOperations {
 public:
  int connectCode = 0;
  std::map<std::u16string, int> programFailures;  // path -> code
  // The key is port * 100 + protocol, so TCP port 7000, sent as protocol 6, is 700006.
  std::map<uint32_t, int> portFailures;           // port * 100 + protocol -> code
  std::map<std::u16string, std::u16string> programs;
  std::set<std::pair<uint32_t, int32_t>> ports;
  // Holds connect and every add attempt in order, failed ones included, so tests can check exactly
  // what was asked of the firewall.
  std::vector<std::string> calls;

  int connect() override {
    calls.push_back("connect");
    return connectCode;
  }
  int addApplication(const std::u16string& path, const std::u16string& name) override {
    calls.push_back("program " + utf16ToUtf8(path) + " as " + utf16ToUtf8(name));
    if (auto failure = programFailures.find(path); failure != programFailures.end()) return failure->second;
    programs.emplace(path, name);
    return 0;
  }
  int addPort(uint32_t port, int32_t protocol, const std::u16string& name) override {
    calls.push_back("port " + std::to_string(port) + "/" + std::to_string(protocol) + " as " + utf16ToUtf8(name));
    if (auto failure = portFailures.find(port * 100 + protocol); failure != portFailures.end()) return failure->second;
    ports.emplace(port, protocol);
    return 0;
  }
};

// Only a leading %InstallDir% is expanded, and only missing.exe is reported absent, so each case
// controls both checks.
FirewallStepInputs inputsFor(const std::u16string& text) {
  FirewallStepInputs inputs;
  inputs.firewallText = text;
  inputs.productName = u"Qorvex";
  inputs.installDir = u"C:\\Qorvex";
  inputs.expandPathVariables = [](const std::u16string& path) {
    std::u16string expanded = path;
    const std::u16string variable = u"%InstallDir%";
    if (expanded.rfind(variable, 0) == 0) expanded.replace(0, variable.size(), u"C:\\Qorvex");
    return expanded;
  };
  inputs.fileExists = [](const std::u16string& path) { return path != u"C:\\Qorvex\\missing.exe"; };
  return inputs;
}

// Joins lines with a bar so that whole outcomes compare as one string and a failure shows every
// line.
std::string joined(const std::vector<std::u16string>& lines) {
  std::string text;
  for (const std::u16string& line : lines) text += utf16ToUtf8(line) + "|";
  return text;
}

std::string joined(const std::vector<FirewallLine>& lines) {
  std::string text;
  for (const FirewallLine& line : lines) text += utf16ToUtf8(line.text) + "|";
  return text;
}

TEST(FirewallStep, LinesBecomeCallsLogLinesAndRecords) {
  struct Case {
    const char* name;
    std::u16string text;
    std::vector<std::string> calls;
    std::string log;
    std::string records;
  };
  // The third field holds protocol bits, 1 for TCP and 2 for UDP as the calls show, so 3 opens
  // both. An empty name takes the product name. A fourth field beginning with 1 marks a kept
  // exception, which is opened but not recorded.
  const Case cases[] = {
      {"tcp and udp port, product name for an empty name",
       u"8080;;3;0",
       {"connect", "port 8080/6 as Qorvex", "port 8080/17 as Qorvex"},
       "Added firewall exception: TCP port 8080\r\n|Added firewall exception: UDP port 8080\r\n|",
       "8080;;3;0|"},
      {"udp only, kept: opened, not recorded",
       u"53;Name service;2;1",
       {"connect", "port 53/17 as Name service"},
       "Added firewall exception: UDP port 53\r\n|",
       ""},
      {"program with a path variable",
       u"%InstallDir%\\server.exe;Server;;0",
       {"connect", "program C:\\Qorvex\\server.exe as Server"},
       "Added firewall exception: C:\\Qorvex\\server.exe\r\n|",
       "%InstallDir%\\server.exe;Server;;0|"},
      {"relative program counts from the installation folder",
       u"bin\\tool.exe;;0;",
       {"connect", "program C:\\Qorvex\\bin\\tool.exe as Qorvex"},
       "Added firewall exception: C:\\Qorvex\\bin\\tool.exe\r\n|",
       "bin\\tool.exe;;0;|"},
      {"missing program file: its log text, no call, no record",
       u"missing.exe;Gone;0;0",
       {"connect"},
       "Failed to add firewall exception for \"C:\\Qorvex\\missing.exe\": file does not exist\r\n|",
       ""},
      {"kept field only counts when it begins with 1",
       u"1;a;1;10\r\n2;b;1;01\n3;c;1;x",
       {"connect", "port 1/6 as a", "port 2/6 as b", "port 3/6 as c"},
       "Added firewall exception: TCP port 1\r\n|Added firewall exception: TCP port 2\r\n|"
       "Added firewall exception: TCP port 3\r\n|",
       "2;b;1;01|3;c;1;x|"},
      {"a port without protocol bits opens nothing and is not recorded",
       u"9000;None;0;0\r\r\n",
       {"connect"},
       "",
       ""},
  };
  // Each case gets a fresh firewall so that calls from one case do not carry into the next.
  for (const Case& c : cases) {
    MemoryFirewall firewall;
    FirewallStepOutcome outcome = openFirewallExceptions(inputsFor(c.text), firewall);
    EXPECT_EQ(firewall.calls, c.calls) << c.name;
    EXPECT_EQ(joined(outcome.logLines), c.log) << c.name;
    EXPECT_EQ(joined(outcome.uninstallRecords), c.records) << c.name;
  }
}

TEST(FirewallStep, AlreadyListedExceptionIsReportedAddedAndRecorded) {
  MemoryFirewall firewall;
  firewall.programs[u"C:\\Qorvex\\server.exe"] = u"Server";
  firewall.ports.emplace(8080, kFirewallProtocolTcp);
  // The in-memory firewall, like the real one, answers 0 for what it already lists.
  FirewallStepOutcome outcome =
      openFirewallExceptions(inputsFor(u"server.exe;Server;0;0\r\n8080;Web;1;0"), firewall);
  EXPECT_EQ(joined(outcome.logLines),
            "Added firewall exception: C:\\Qorvex\\server.exe\r\n|Added firewall exception: TCP port 8080\r\n|");
  EXPECT_EQ(joined(outcome.uninstallRecords), "server.exe;Server;0;0|8080;Web;1;0|");
}

TEST(FirewallStep, FailuresAreLogLinesWithTheirCodes) {
  MemoryFirewall firewall;
  // The expected log prints each of these constants as its number: 13, 19 and 15.
  firewall.programFailures[u"C:\\Qorvex\\a.exe"] = firewall_code::kCannotAdd;
  firewall.portFailures[7000 * 100 + kFirewallProtocolTcp] = firewall_code::kCannotSetPort;
  firewall.portFailures[7001 * 100 + kFirewallProtocolUdp] = firewall_code::kNoPorts;
  FirewallStepOutcome outcome =
      openFirewallExceptions(inputsFor(u"a.exe;A;0;0\r\n7000;P;3;0\r\n7001;Q;3;0"), firewall);
  // Each port line tries TCP before UDP and logs every call separately. A failed program line is
  // logged with its code and gets no record.
  EXPECT_EQ(joined(outcome.logLines),
            "Failed to add firewall exception for \"C:\\Qorvex\\a.exe\", code 13\r\n|"
            "Failed to open firewall port 7000, code 19\r\n|Added firewall exception: UDP port 7000\r\n|"
            "Added firewall exception: TCP port 7001\r\n|Failed to open firewall port 7001, code 15\r\n|");
  // 7000: the last call (UDP) succeeded, so the line counts; 7001: its last call failed.
  EXPECT_EQ(joined(outcome.uninstallRecords), "7000;P;3;0|");
}

TEST(FirewallStep, FailedConnectionEndsTheStepAndEmptyTextNeverConnects) {
  MemoryFirewall refused;
  refused.connectCode = firewall_code::kNoProfile;
  // A refused connection logs its code and skips every line, so no add call follows connect.
  FirewallStepOutcome outcome = openFirewallExceptions(inputsFor(u"8080;;1;0"), refused);
  EXPECT_EQ(joined(outcome.logLines), "Failed to connect to the firewall service: code 4\r\n|");
  EXPECT_EQ(refused.calls, std::vector<std::string>{"connect"});
  EXPECT_TRUE(outcome.uninstallRecords.empty());

  MemoryFirewall untouched;
  // Text made only of blank lines never calls connect.
  openFirewallExceptions(inputsFor(u"\r\n\r\n"), untouched);
  EXPECT_TRUE(untouched.calls.empty());
}

TEST(FirewallLines, FieldCountsLineNumbersAndRecords) {
  struct Case {
    std::u16string text;
    std::optional<size_t> badLine;
    size_t fieldCount;
  };
  const Case cases[] = {
      {u"", std::nullopt, 0},
      {u"80;a;1;0", std::nullopt, 0},
      {u"80;a;1;0\r\n\r\n81;b;1;0\r\n", std::nullopt, 0},  // empty lines are no exceptions
      {u"80;a;1", 1, 3},
      {u"80;a;1;0;", 1, 5},
      {u"80;a;1;0\r\n\r\nprogram.exe", 3, 1},  // CR LF is one terminator, the blank line counts
      {u"80;a;1;0\rx;y\n", 2, 2},
      {u"80;a;1;0\n;;;;;", 2, 6},
  };
  for (const Case& c : cases) {
    std::optional<MalformedFirewallLine> bad = findMalformedFirewallLine(c.text);
    ASSERT_EQ(bad.has_value(), c.badLine.has_value()) << utf16ToUtf8(c.text);
    if (!bad) continue;
    EXPECT_EQ(bad->lineNumber, *c.badLine) << utf16ToUtf8(c.text);
    EXPECT_EQ(bad->fieldCount, c.fieldCount) << utf16ToUtf8(c.text);
  }
  // The record keeps a port a port for the uninstaller's reader, whatever its name.
  FirewallLine named = *readFirewallExceptionLine(u"8080;Caf\u00E9;3;0");
  std::optional<FirewallRemoval> removal = readFirewallLine(firewallRecordLine(named), cp1252ToUtf16);
  ASSERT_TRUE(removal);
  EXPECT_TRUE(removal->isPort && removal->tcp && removal->udp);
  EXPECT_EQ(removal->port, 8080u);
  FirewallLine program = *readFirewallExceptionLine(u"%InstallDir%\\\u65E5\u672C.exe;;0;0");
  removal = readFirewallLine(firewallRecordLine(program), cp1252ToUtf16);
  ASSERT_TRUE(removal);
  EXPECT_EQ(removal->program, u"%InstallDir%\\\u65E5\u672C.exe");

  // A number past the port range reads as 65536.
  FirewallLine port = *readFirewallExceptionLine(u"99999;x;1;0");
  EXPECT_TRUE(port.isPort());
  EXPECT_EQ(port.port(), 65536u);  // beyond the range: the firewall refuses it
  // An empty first field, or one holding a letter, is read as a program, not a port.
  EXPECT_FALSE(readFirewallExceptionLine(u";x;1;0")->isPort());
  EXPECT_FALSE(readFirewallExceptionLine(u"80a;x;1;0")->isPort());
}

}  // namespace
}  // namespace tessaron
