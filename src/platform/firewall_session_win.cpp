/*
 * Implements the firewall operations over the firewall's COM object model: connect walks from a
 * newly created manager to its local policy and current profile and keeps that profile, and each
 * add or remove call starts from the kept profile, fetches the collection it needs and works on
 * it. Two small owners release COM pointers and free BSTR strings when they leave scope, so each
 * early return frees what was obtained so far. Every call that reaches COM is wrapped so that a
 * thrown exception becomes a result code or false.
 */
#include "platform/firewall_session_win.h"

#include <windows.h>
#include <netfw.h>
#include <oleauto.h>

#include "platform/win_text_win.h"

namespace tessaron {
namespace {

// The published classes and interfaces of the firewall object model.
constexpr CLSID kManagerClass = {0x304CE942, 0x6E39, 0x40D8, {0x94, 0x3A, 0xB9, 0x13, 0xC4, 0x0C, 0x9C, 0xD4}};
constexpr IID kManagerInterface = {0xF7898AF5, 0xCAC4, 0x4632, {0xA2, 0xEC, 0xDA, 0x06, 0xE5, 0x11, 0x1A, 0xF2}};
constexpr CLSID kApplicationClass = {0xEC9846B3, 0x2762, 0x4A6B, {0xA2, 0x14, 0x6A, 0xCB, 0x60, 0x34, 0x62, 0xD2}};
constexpr IID kApplicationInterface = {0xB5E64FFA, 0xC2C5, 0x444E, {0xA3, 0x01, 0xFB, 0x5E, 0x00, 0x01, 0x80, 0x50}};
constexpr CLSID kOpenPortClass = {0x0CA545C6, 0x37AD, 0x4A6C, {0xBF, 0x92, 0x9F, 0x76, 0x10, 0x06, 0x7E, 0xF5}};
constexpr IID kOpenPortInterface = {0xE0483BA0, 0x47FF, 0x4D9C, {0xA6, 0xD6, 0x77, 0x41, 0xD0, 0xB1, 0x95, 0xF7}};

// Owns one COM interface pointer.
template <typename Interface>
class ComReference {
 public:
  ComReference() = default;
  // Releases the one reference it holds; copying is deleted so no two owners release the same
  // pointer.
  ~ComReference() {
    if (pointer_) pointer_->Release();
  }
  ComReference(const ComReference&) = delete;
  ComReference& operator=(const ComReference&) = delete;
  // put and putVoid hand out the slot for an out parameter without releasing what it holds, so
  // each reference here is filled once, while still empty.
  Interface** put() { return &pointer_; }
  void** putVoid() { return reinterpret_cast<void**>(&pointer_); }
  Interface* operator->() const { return pointer_; }
  Interface* get() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

 private:
  Interface* pointer_ = nullptr;
};

class BString {
 public:
  // The BSTR is allocated here and freed in the destructor, so it lives as long as this object.
  explicit BString(const std::u16string& text) : text_(SysAllocString(wide(text))) {}
  ~BString() { SysFreeString(text_); }
  BString(const BString&) = delete;
  BString& operator=(const BString&) = delete;
  BSTR get() const { return text_; }

 private:
  BSTR text_;
};

}  // namespace

// Defined here so the header needs no COM types.
struct FirewallSession::Profile {
  ComReference<INetFwProfile> profile;
};

FirewallSession::FirewallSession() = default;
FirewallSession::~FirewallSession() = default;

int FirewallSession::connect() {
  // connectCode_ starts at -1; once an attempt has finished, its code, success or failure, is
  // returned without trying again.
  if (connectCode_ >= 0) return connectCode_;
  try {
    // The profile is built in a temporary and moved into profile_ only when every step succeeded,
    // so profile_ is non-null exactly when connect has returned kOk.
    auto reached = std::make_unique<Profile>();
    ComReference<INetFwMgr> manager;
    ComReference<INetFwPolicy> policy;
    // A success HRESULT with a null pointer counts as failure too, here and in each lookup below.
    if (FAILED(CoCreateInstance(kManagerClass, nullptr, CLSCTX_INPROC_SERVER, kManagerInterface, manager.putVoid())) ||
        !manager) {
      connectCode_ = firewall_code::kNoManager;
    } else if (FAILED(manager->get_LocalPolicy(policy.put())) || !policy) {
      connectCode_ = firewall_code::kNoPolicy;
    } else if (FAILED(policy->get_CurrentProfile(reached->profile.put())) || !reached->profile) {
      connectCode_ = firewall_code::kNoProfile;
    } else {
      profile_ = std::move(reached);
      connectCode_ = firewall_code::kOk;
    }
  } catch (...) {
    connectCode_ = firewall_code::kException;
  }
  return connectCode_;
}

int FirewallSession::addApplication(const std::u16string& path, const std::u16string& name) {
  // The session check comes first, so an unconnected session reports kNoSession even for empty
  // arguments.
  if (!profile_) return firewall_code::kNoSession;
  if (path.empty() || name.empty()) return firewall_code::kMissingPathOrName;
  try {
    ComReference<INetFwAuthorizedApplications> programs;
    if (FAILED(profile_->profile->get_AuthorizedApplications(programs.put())) || !programs) {
      return firewall_code::kNoApplications;
    }
    BString image(path);
    ComReference<INetFwAuthorizedApplication> listed;
    // A successful lookup by image path means the program is listed already; it is left as it is,
    // name included, and counts as success.
    if (SUCCEEDED(programs->Item(image.get(), listed.put())) && listed) return firewall_code::kOk;
    ComReference<INetFwAuthorizedApplication> program;
    if (FAILED(CoCreateInstance(kApplicationClass, nullptr, CLSCTX_INPROC_SERVER, kApplicationInterface,
                                program.putVoid())) ||
        !program) {
      return firewall_code::kCannotCreateApplication;
    }
    // Properties are set before Add, and the first one that fails ends the call before anything is
    // added.
    if (FAILED(program->put_ProcessImageFileName(image.get()))) return firewall_code::kCannotSetImage;
    BString shown(name);
    if (FAILED(program->put_Name(shown.get()))) return firewall_code::kCannotSetName;
    if (FAILED(programs->Add(program.get()))) return firewall_code::kCannotAdd;
    return firewall_code::kOk;
  } catch (...) {
    return firewall_code::kException;
  }
}

int FirewallSession::addPort(uint32_t port, int32_t protocol, const std::u16string& name) {
  if (!profile_) return firewall_code::kNoSession;
  try {
    ComReference<INetFwOpenPorts> ports;
    if (FAILED(profile_->profile->get_GloballyOpenPorts(ports.put())) || !ports) return firewall_code::kNoPorts;
    const auto ipProtocol = static_cast<NET_FW_IP_PROTOCOL>(protocol);
    ComReference<INetFwOpenPort> listed;
    // The lookup takes port and protocol together, so the same port under the other protocol is a
    // separate entry.
    if (SUCCEEDED(ports->Item(static_cast<LONG>(port), ipProtocol, listed.put())) && listed) return firewall_code::kOk;
    ComReference<INetFwOpenPort> opened;
    if (FAILED(CoCreateInstance(kOpenPortClass, nullptr, CLSCTX_INPROC_SERVER, kOpenPortInterface,
                                opened.putVoid())) ||
        !opened) {
      return firewall_code::kCannotCreatePort;
    }
    if (FAILED(opened->put_Port(static_cast<LONG>(port)))) return firewall_code::kCannotSetPort;
    if (FAILED(opened->put_Protocol(ipProtocol))) return firewall_code::kCannotSetProtocol;
    BString shown(name);
    if (FAILED(opened->put_Name(shown.get()))) return firewall_code::kCannotSetName;
    if (FAILED(ports->Add(opened.get()))) return firewall_code::kCannotAdd;
    return firewall_code::kOk;
  } catch (...) {
    return firewall_code::kException;
  }
}

// Unlike addApplication, an empty path is passed on, and the firewall's answer decides the result.
bool FirewallSession::removeApplication(const std::u16string& path) {
  if (!profile_) return false;
  try {
    ComReference<INetFwAuthorizedApplications> programs;
    if (FAILED(profile_->profile->get_AuthorizedApplications(programs.put())) || !programs) return false;
    BString image(path);
    return SUCCEEDED(programs->Remove(image.get()));
  } catch (...) {
    return false;
  }
}

bool FirewallSession::removePort(uint32_t port, int32_t protocol) {
  if (!profile_) return false;
  try {
    ComReference<INetFwOpenPorts> ports;
    if (FAILED(profile_->profile->get_GloballyOpenPorts(ports.put())) || !ports) return false;
    return SUCCEEDED(ports->Remove(static_cast<LONG>(port), static_cast<NET_FW_IP_PROTOCOL>(protocol)));
  } catch (...) {
    return false;
  }
}

FirewallSession& firewallSession() {
  // Never destroyed: its COM references must not be released after OLE has gone.
  static FirewallSession* session = new FirewallSession;
  return *session;
}

}  // namespace tessaron
