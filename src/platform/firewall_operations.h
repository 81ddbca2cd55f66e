// What the engine asks of the Windows Firewall, and the codes it gets back. The COM binding
// (platform/firewall_session_win.h) implements it over the firewall's object model; the
// installation step decides over this interface only, so its rules run anywhere.
#pragma once

#include <cstdint>
#include <string>

namespace tessaron {

// Result codes of the firewall operations; 0 is success, each other names the call that
// failed. They appear in log lines, so they never change.
namespace firewall_code {
constexpr int kOk = 0;
constexpr int kNoSession = 1;
constexpr int kNoManager = 2;
constexpr int kNoPolicy = 3;
constexpr int kNoProfile = 4;
constexpr int kMissingPathOrName = 7;
constexpr int kNoApplications = 8;
constexpr int kCannotCreateApplication = 10;
constexpr int kCannotSetImage = 11;
constexpr int kCannotSetName = 12;
constexpr int kCannotAdd = 13;
constexpr int kNoPorts = 15;
constexpr int kCannotCreatePort = 18;
constexpr int kCannotSetPort = 19;
constexpr int kCannotSetProtocol = 20;
constexpr int kException = 27;
}  // namespace firewall_code

// IP protocol numbers of the open-port objects.
constexpr int32_t kFirewallProtocolTcp = 6;
constexpr int32_t kFirewallProtocolUdp = 17;

class FirewallOperations {
 public:
  virtual ~FirewallOperations() = default;
  // Reaches the current profile of the local policy.
  virtual int connect() = 0;
  // Authorizes a program; 0 without change when it is already listed.
  virtual int addApplication(const std::u16string& path, const std::u16string& name) = 0;
  // Opens a port for one protocol number; 0 without change when it is already open.
  virtual int addPort(uint32_t port, int32_t protocol, const std::u16string& name) = 0;
};

}  // namespace tessaron
