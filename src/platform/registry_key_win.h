// RegKey: one open registry key and the keys it was opened from. Opening a subkey pushes
// the current key (unless kRegReplaceCurrent), close() pops back to it, so code can step
// into a subkey, work there, close it and carry on in the parent; destruction closes
// everything. No operation throws: failures return 0, false, a default or a result code
// and leave the Windows error in GetLastError. Option and result numbers are in
// platform/registry_options.h.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry_options.h"
#include "platform/registry_value.h"

namespace tessaron {

class RegKey {
 public:
  RegKey() = default;
  ~RegKey();
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;

  // Opens (with kRegOpenOnly) or opens-or-creates `subPath` below `root` with `access`, in
  // which the registry view (kRegView64 or kRegView32) is or-ed. Created keys get the
  // layer's security descriptor unless kRegDefaultSecurity. kRegReportFailure shows the
  // "Registry Error" box on failure. The 8-bit form is in the ANSI code page.
  RegOpenResult open(HKEY root, const std::u16string& subPath, unsigned options, REGSAM access);
  RegOpenResult open(HKEY root, std::string_view subPathAnsi, unsigned options, REGSAM access);
  // The same relative to the current key.
  RegOpenResult openSub(const std::u16string& subPath, unsigned options, REGSAM access);
  // A marked or named path ("\HKLM\Software\...", "HKCU\Software\..."); an unknown root
  // fails with error 161.
  RegOpenResult openPath(std::u16string_view path, unsigned options, REGSAM access);
  RegOpenResult openPath(std::string_view pathAnsi, unsigned options, REGSAM access);

  // Closes the current key and returns to the one it was opened from.
  void close();

  bool isOpen() const { return handle_ != nullptr; }
  HKEY handle() const { return handle_; }
  // "HKEY_CURRENT_USER\Software\Product\": the current key for messages.
  const std::u16string& pathText() const { return pathText_; }
  // How many earlier keys close() can still return to.
  size_t parentCount() const { return parents_.size(); }

  // Appends the names of the current key's subkeys; returns how many were appended.
  int enumSubkeys(std::vector<std::u16string>& names) const;
  // The number of subkeys, or -1 on an error.
  int subkeyCount() const;
  // True when the key has neither subkeys nor values.
  bool isEmpty() const;

  // Deletes the subkey `name` with everything below it, depth first in `view`; with
  // kRegDeleteOnlyIfEmpty only an empty subkey is deleted (NotEmpty otherwise).
  // kRegDeleteReportFailure shows the "Registry Error" box when a delete fails.
  RegDeleteResult deleteSubkey(const std::u16string& name, unsigned flags, REGSAM view);

  // Deleted, NotFound (also without an open key) or Failed.
  RegDeleteResult deleteValue(const std::u16string& name);
  RegDeleteResult deleteValue(std::string_view nameAnsi);

  // The value as stored, or nothing when it is missing, larger than 1 MiB or of an
  // unusable type or size. With kRegRequired a missing value (or key) is a fatal error.
  std::optional<RegistryValue> readValue(const std::u16string& name, unsigned options = 0) const;
  bool valueExists(const std::u16string& name) const;

  // Typed reads; each returns `fallback` when the value is missing or unusable. Texts are
  // cut to `limit` characters; kRegKeepTrailingNul keeps a text's closing NUL.
  std::string readText(const std::u16string& name, std::string_view fallback, unsigned options = 0,
                       size_t limit = kRegTextReadLimit) const;
  std::u16string readWideText(const std::u16string& name, std::u16string_view fallback, unsigned options = 0,
                              size_t limit = kRegTextReadLimit) const;
  int32_t readInt(const std::u16string& name, int32_t fallback, unsigned options = 0) const;
  int64_t readInt64(const std::u16string& name, int64_t fallback, unsigned options = 0) const;
  double readDouble(const std::u16string& name, double fallback, unsigned options = 0) const;
  bool readBool(const std::u16string& name, bool fallback, unsigned options = 0) const;
  std::vector<std::u16string> readStrings(const std::u16string& name, unsigned options = 0) const;

  // Typed writes. With kRegDeleteIfEmpty an empty text, an empty list or a zero number
  // deletes the value instead (success when it is gone afterwards). Texts are REG_SZ, or
  // REG_EXPAND_SZ with kRegWriteExpand, or REG_BINARY with kRegWriteBinary; the 8-bit
  // text is in the ANSI code page (kept byte for byte as REG_BINARY).
  bool writeText(const std::u16string& name, std::string_view textAnsi, unsigned options = 0);
  bool writeWideText(const std::u16string& name, std::u16string_view text, unsigned options = 0);
  bool writeDword(const std::u16string& name, uint32_t value, unsigned options = 0);
  bool writeQword(const std::u16string& name, uint64_t value, unsigned options = 0);
  bool writeDouble(const std::u16string& name, double value, unsigned options = 0);
  bool writeBool(const std::u16string& name, bool value, unsigned options = 0);
  // REG_MULTI_SZ; kRegQuoteStrings puts each string in double quotes.
  bool writeStrings(const std::u16string& name, const std::vector<std::u16string>& strings, unsigned options = 0);

 private:
  struct Frame {
    HKEY handle;
    std::u16string pathText;
  };

  RegOpenResult openBelow(HKEY base, const std::u16string& subPath, std::u16string pathText, unsigned options,
                          REGSAM access);
  bool setValue(const std::u16string& name, DWORD type, const std::vector<uint8_t>& data);
  bool deleteInsteadOfWriting(const std::u16string& name);
  void closeAll();

  HKEY handle_ = nullptr;
  std::u16string pathText_;
  std::vector<Frame> parents_;
};

}  // namespace tessaron
