// The security descriptor the registry layer gives the keys it creates: full control for
// administrators, SYSTEM and the user who runs the installation, read access for users.
// The installing user is named so that a per-user key stays writable when that user is
// not (or not elevated as) an administrator.
#pragma once

#include <windows.h>

namespace tessaron {

class KeySecurityDescriptor {
 public:
  // Builds the descriptor; attributes() is null when that failed, and keys are then
  // created with the default descriptor.
  KeySecurityDescriptor();
  ~KeySecurityDescriptor();
  KeySecurityDescriptor(const KeySecurityDescriptor&) = delete;
  KeySecurityDescriptor& operator=(const KeySecurityDescriptor&) = delete;

  SECURITY_ATTRIBUTES* attributes() { return descriptor_ ? &attributes_ : nullptr; }

  // Sets the descriptor's access list on a key just created with it. Windows applies the
  // descriptor at creation already; Wine's registry ignores it there but honours it set
  // afterwards, so the keys look the same on both. The parent's inheritable entries are
  // kept. False when it could not be set (the key keeps what it has).
  bool applyTo(HKEY createdKey) const;

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  SECURITY_ATTRIBUTES attributes_{};
};

}  // namespace tessaron
