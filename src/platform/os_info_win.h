// The running Windows: the version record filled once per process, and the description,
// system code and family mask derived from it (the rules live in os_description.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/os_description.h"

namespace tessaron {

class OperatingSystemInfo {
 public:
  // The record, filled on the first call: Wine version, RtlGetVersion (else GetVersionExW),
  // GetProductInfo from major 6 on, GetNativeSystemInfo from major 5 on. Each optional
  // export that is missing only skips its step; a failed version query leaves zeros.
  static const OsVersionRecord& get();

  // The system metrics and, on Windows 10 workstations, the release id, read now.
  static OsLiveFacts liveFacts();

  // The description in the ANSI code page (kDescribe* flags).
  static std::string describe(unsigned flags);
  static int osCode();
  static uint32_t familyMask();
  static uint32_t familyMaskWithWine();
  static bool isServer();
  static bool isWorkstation();
  // True on 64-bit Windows (native AMD64 or IA64), whatever the bitness of this process.
  static bool isWindows64();
};

}  // namespace tessaron
