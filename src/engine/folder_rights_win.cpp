// Access rights for the installation and shared folders: the world group gets full access,
// inherited by everything below, so that every user of the machine can use the product's
// files (the product may write beside itself).
#include <windows.h>
#include <aclapi.h>

#include "engine/component_registration_win.h"
#include "engine/component_texts.h"
#include "engine/crash_guard_win.h"
#include "format/option_bits.h"
#include "log/install_log_win.h"
#include "platform/win_text_win.h"
#include "run/setup_archive_win.h"

namespace tessaron {
namespace {

constexpr DWORD kNoWorldGroup = 1319;

// Adds the world group's entry to the folder's access list, merged with the entries there.
DWORD grantWorldFullAccess(const std::u16string& folder) {
  DWORD attributes = GetFileAttributesW(wide(folder));
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return ERROR_PATH_NOT_FOUND;
  SetFileAttributesW(wide(folder),
                     attributes & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  SID_IDENTIFIER_AUTHORITY worldAuthority = SECURITY_WORLD_SID_AUTHORITY;
  PSID world = nullptr;
  if (!AllocateAndInitializeSid(&worldAuthority, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &world)) {
    return kNoWorldGroup;
  }
  PACL existing = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD result = GetNamedSecurityInfoW(wide(folder), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                       &existing, nullptr, &descriptor);
  if (result == ERROR_SUCCESS) {
    EXPLICIT_ACCESSW access = {};
    access.grfAccessPermissions = GENERIC_ALL;
    access.grfAccessMode = GRANT_ACCESS;
    access.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    access.Trustee.ptstrName = static_cast<LPWSTR>(world);
    PACL merged = nullptr;
    result = SetEntriesInAclW(1, &access, existing, &merged);
    if (result == ERROR_SUCCESS) {
      result = SetNamedSecurityInfoW(const_cast<LPWSTR>(wide(folder)), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                     nullptr, nullptr, merged, nullptr);
      LocalFree(merged);
    }
    LocalFree(descriptor);
  }
  FreeSid(world);
  return result;
}

}  // namespace

void grantFolderRights(const std::u16string& folder) {
  if (!(currentProject().secondOptionWord() & kSecondGrantFolderRights)) return;
  installLog().LogWide(folderRightsStartText(folder));
  DWORD result = ERROR_SUCCESS;
  auto call = [&] { result = grantWorldFullAccess(folder); };
  if (callGuarded(call) != 0) result = kFolderRightsCrashed;
  if (result == ERROR_SUCCESS) {
    installLog().LogWide(kOkLine);
  } else {
    installLog().LogWide(folderRightsFailureText(result, systemErrorText(result)));
  }
}

}  // namespace tessaron
