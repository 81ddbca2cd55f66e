// The Windows Firewall through its published COM object model: the manager, its local
// policy and the current profile, with the profile's authorized programs and open ports.
#pragma once

#include <memory>
#include <string>

#include "platform/firewall_operations.h"

namespace tessaron {

class FirewallSession : public FirewallOperations {
 public:
  FirewallSession();
  ~FirewallSession() override;
  FirewallSession(const FirewallSession&) = delete;
  FirewallSession& operator=(const FirewallSession&) = delete;

  // Reaches the profile once; later calls give the first call's code again.
  int connect() override;
  int addApplication(const std::u16string& path, const std::u16string& name) override;
  int addPort(uint32_t port, int32_t protocol, const std::u16string& name) override;
  // Removes a program from the authorized list; false when there is no session or the
  // firewall refuses.
  bool removeApplication(const std::u16string& path);
  // Closes an open port of one protocol (a NET_FW_IP_PROTOCOL value); false as above.
  bool removePort(uint32_t port, int32_t protocol);

 private:
  struct Profile;
  std::unique_ptr<Profile> profile_;
  int connectCode_ = -1;
};

// The process's one session; COM must be initialised on the calling thread.
FirewallSession& firewallSession();

}  // namespace tessaron
