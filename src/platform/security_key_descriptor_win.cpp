/*
 * Builds a self-relative security descriptor from SDDL for each object: the fixed list in
 * kKeyDaclStart, plus a full-control entry for the process user's SID when that SID can be read.
 * The constructor points attributes_ at the descriptor for key creation, applyTo copies its DACL
 * onto a key already created, and the destructor releases it with LocalFree. Both methods restore
 * the thread's last error, so a caller that reads GetLastError afterwards still sees its own
 * value.
 */
#include "platform/security_key_descriptor_win.h"

#include <aclapi.h>
#include <sddl.h>

#include <string>
#include <vector>

#include "platform/win_text_win.h"

namespace tessaron {
namespace {

// Inherited by subkeys (CI); KA is KEY_ALL_ACCESS, KR is KEY_READ. BA administrators,
// SY SYSTEM, BU users.
constexpr char16_t kKeyDaclStart[] = u"D:(A;CI;KA;;;BA)(A;CI;KA;;;SY)(A;CI;KR;;;BU)";

// "S-1-5-21-..." of the user the process runs as, or empty.
std::u16string processUserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  std::u16string sidText;
  DWORD size = 0;
  // This call only reports the needed size and fails as expected. size stays 0 when the token
  // cannot be queried, and then no SID is read.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
    wchar_t* text = nullptr;
    if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
      sidText = fromWide(text);
      LocalFree(text);
    }
  }
  CloseHandle(token);
  return sidText;
}

}  // namespace

KeySecurityDescriptor::KeySecurityDescriptor() {
  std::u16string sddl(kKeyDaclStart);
  std::u16string user = processUserSid();
  // Appended as a fourth entry, with the same inheritance and full access that administrators get.
  if (!user.empty()) sddl += u"(A;CI;KA;;;" + user + u")";
  DWORD savedError = GetLastError();
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(wide(sddl), SDDL_REVISION_1, &descriptor_, nullptr)) {
    // Reset on failure, so attributes() returns null and applyTo returns false.
    descriptor_ = nullptr;
  }
  SetLastError(savedError);
  attributes_.nLength = sizeof attributes_;
  attributes_.lpSecurityDescriptor = descriptor_;
  attributes_.bInheritHandle = FALSE;
}

bool KeySecurityDescriptor::applyTo(HKEY createdKey) const {
  if (!descriptor_) return false;
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL dacl = nullptr;
  // A descriptor without a DACL has nothing to apply.
  if (!GetSecurityDescriptorDacl(descriptor_, &present, &dacl, &defaulted) || !present) return false;
  DWORD savedError = GetLastError();
  // A second handle with WRITE_DAC: the creator, as the key's owner, may always change it.
  HKEY writable = nullptr;
  bool applied = false;
  // An empty subkey name opens the key itself a second time, with only the access needed to change
  // its DACL.
  if (RegOpenKeyExW(createdKey, L"", 0, WRITE_DAC, &writable) == ERROR_SUCCESS) {
    applied = SetSecurityInfo(writable, SE_REGISTRY_KEY,
                              DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              dacl, nullptr) == ERROR_SUCCESS;
    RegCloseKey(writable);
  }
  SetLastError(savedError);
  return applied;
}

KeySecurityDescriptor::~KeySecurityDescriptor() {
  if (descriptor_) LocalFree(descriptor_);
}

}  // namespace tessaron
