// RegKey's value operations: typed reads over readValue, typed writes over setValue.
#include "core/fatal.h"
#include "platform/registry_key_win.h"
#include "platform/registry_report_win.h"
#include "platform/win_text_win.h"

namespace tessaron {
namespace {

// The first query fits small values; a larger one is queried again at its reported size.
constexpr DWORD kFirstQueryBytes = 32;
// A value that keeps growing between the queries is given up on after this many.
constexpr int kQueryAttempts = 4;

// Wide text bytes without the closing NUL: "AB" gives 41 00 42 00.
std::vector<uint8_t> bytesOf(std::u16string_view text) {
  std::vector<uint8_t> data = registryWideTextData(text);
  data.resize(data.size() - 2);  // REG_BINARY carries no closing NUL
  return data;
}

}  // namespace

// Queries first with kFirstQueryBytes of room. While the API answers ERROR_MORE_DATA, it queries
// again at the size the API reported, up to kQueryAttempts queries in all, and stops if that size
// passes kRegLargestValueBytes. Afterwards a missing value or unopened key with kRegRequired ends
// the program through fatalMessage. Other failures and unusable values give nothing, with the
// reason in GetLastError.
std::optional<RegistryValue> RegKey::readValue(const std::u16string& name, unsigned options) const {
  // Stays ERROR_BADKEY when no key is open, which kRegRequired treats like a missing value.
  LONG status = ERROR_BADKEY;
  RegistryValue value;
  if (handle_) {
    DWORD size = kFirstQueryBytes;
    value.data.resize(size);
    status = RegQueryValueExW(handle_, wide(name), nullptr, reinterpret_cast<DWORD*>(&value.type), value.data.data(),
                              &size);
    for (int attempt = 1; status == ERROR_MORE_DATA && attempt < kQueryAttempts; ++attempt) {
      // A reported size above the cap stops the retries. Status stays ERROR_MORE_DATA and the read
      // fails with it.
      if (size > kRegLargestValueBytes) break;
      value.data.resize(size);
      status = RegQueryValueExW(handle_, wide(name), nullptr, reinterpret_cast<DWORD*>(&value.type),
                                value.data.data(), &size);
    }
    // The API sets size to the bytes it wrote, so a 5-byte value read into 32 bytes ends with 5.
    if (status == ERROR_SUCCESS) value.data.resize(size);
  }
  // Only these two codes are fatal. Other errors and unusable values fall through to the ordinary
  // failure below.
  if ((status == ERROR_FILE_NOT_FOUND || status == ERROR_BADKEY) && (options & kRegRequired)) {
    fatalMessage(requiredRegistryValueText(registryProgramName(), pathText_, name));
  }
  if (status != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(status));
    return std::nullopt;
  }
  // For example, a DWORD that is not 4 bytes long is refused with ERROR_INVALID_DATA, and typed
  // readers use their fallback.
  if (!isUsableRegistryValue(value)) {
    SetLastError(ERROR_INVALID_DATA);
    return std::nullopt;
  }
  return value;
}

bool RegKey::valueExists(const std::u16string& name) const {
  // Null type, data and size pointers only test presence, so a value that readValue would refuse
  // still counts as existing.
  return handle_ && RegQueryValueExW(handle_, wide(name), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

std::string RegKey::readText(const std::u16string& name, std::string_view fallback, unsigned options,
                             size_t limit) const {
  std::optional<RegistryValue> value = readValue(name, options);
  std::optional<std::string> text;
  // The fallback also applies when the value exists but is a DWORD or QWORD, since
  // registryValueAnsiText refuses numbers.
  if (value) text = registryValueAnsiText(*value, options & kRegKeepTrailingNul, limit, utf16ToAnsi);
  return text ? *text : std::string(fallback);
}

std::u16string RegKey::readWideText(const std::u16string& name, std::u16string_view fallback, unsigned options,
                                    size_t limit) const {
  std::optional<RegistryValue> value = readValue(name, options);
  std::optional<std::u16string> text;
  if (value) text = registryValueWideText(*value, options & kRegKeepTrailingNul, limit);
  return text ? *text : std::u16string(fallback);
}

int32_t RegKey::readInt(const std::u16string& name, int32_t fallback, unsigned options) const {
  // Reads the 64-bit result and converts it to int32_t. A number outside that range is converted,
  // not replaced by the fallback.
  return static_cast<int32_t>(readInt64(name, fallback, options));
}

int64_t RegKey::readInt64(const std::u16string& name, int64_t fallback, unsigned options) const {
  std::optional<RegistryValue> value = readValue(name, options);
  std::optional<int64_t> number;
  if (value) number = registryValueInteger(*value);
  return number ? *number : fallback;
}

double RegKey::readDouble(const std::u16string& name, double fallback, unsigned options) const {
  std::optional<RegistryValue> value = readValue(name, options);
  std::optional<double> number;
  if (value) number = registryValueDouble(*value);
  return number ? *number : fallback;
}

bool RegKey::readBool(const std::u16string& name, bool fallback, unsigned options) const {
  std::optional<RegistryValue> value = readValue(name, options);
  std::optional<int64_t> number;
  if (value) number = registryValueInteger(*value);
  // Any nonzero number is true, including the text "2". Text that is not a decimal number gives
  // the fallback.
  return number ? *number != 0 : fallback;
}

std::vector<std::u16string> RegKey::readStrings(const std::u16string& name, unsigned options) const {
  std::optional<RegistryValue> value = readValue(name, options);
  std::optional<std::vector<std::u16string>> strings;
  if (value) strings = registryValueStrings(*value);
  // A missing value or one of another type gives an empty list. There is no fallback parameter.
  return strings ? *strings : std::vector<std::u16string>{};
}

RegDeleteResult RegKey::deleteValue(const std::u16string& name) {
  // A key that is not open counts as the value being absent.
  if (!handle_) return RegDeleteResult::NotFound;
  LONG status = RegDeleteValueW(handle_, wide(name));
  // Sets the last error on every path, ERROR_SUCCESS included, so a later GetLastError reflects
  // this delete.
  SetLastError(static_cast<DWORD>(status));
  if (status == ERROR_SUCCESS) return RegDeleteResult::Deleted;
  if (status == ERROR_FILE_NOT_FOUND) return RegDeleteResult::NotFound;
  return RegDeleteResult::Failed;
}

RegDeleteResult RegKey::deleteValue(std::string_view nameAnsi) { return deleteValue(ansiToUtf16(nameAnsi)); }

bool RegKey::deleteInsteadOfWriting(const std::u16string& name) {
  // The value is meant to be absent: one that was never there counts as done.
  return deleteValue(name) != RegDeleteResult::Failed;
}

bool RegKey::setValue(const std::u16string& name, DWORD type, const std::vector<uint8_t>& data) {
  if (!handle_) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  LONG status =
      RegSetValueExW(handle_, wide(name), 0, type, data.empty() ? nullptr : data.data(), static_cast<DWORD>(data.size()));
  if (status != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(status));
    return false;
  }
  return true;
}

bool RegKey::writeText(const std::u16string& name, std::string_view textAnsi, unsigned options) {
  // The empty test runs first. With kRegWriteBinary the ANSI bytes are stored unconverted and
  // without a NUL; otherwise the text is widened and goes through writeWideText with the same
  // options.
  if ((options & kRegDeleteIfEmpty) && textAnsi.empty()) return deleteInsteadOfWriting(name);
  if (options & kRegWriteBinary) return setValue(name, REG_BINARY, std::vector<uint8_t>(textAnsi.begin(), textAnsi.end()));
  return writeWideText(name, ansiToUtf16(textAnsi), options);
}

bool RegKey::writeWideText(const std::u16string& name, std::u16string_view text, unsigned options) {
  if ((options & kRegDeleteIfEmpty) && text.empty()) return deleteInsteadOfWriting(name);
  // An empty text with both options set is deleted, because kRegDeleteIfEmpty is checked first.
  if (options & kRegWriteBinary) return setValue(name, REG_BINARY, bytesOf(text));
  // kRegWriteExpand picks REG_EXPAND_SZ. Either way the data carries its closing NUL.
  return setValue(name, (options & kRegWriteExpand) ? REG_EXPAND_SZ : REG_SZ, registryWideTextData(text));
}

bool RegKey::writeDword(const std::u16string& name, uint32_t value, unsigned options) {
  // Under kRegDeleteIfEmpty a zero is removed rather than stored, so readers then see their
  // fallback.
  if ((options & kRegDeleteIfEmpty) && value == 0) return deleteInsteadOfWriting(name);
  return setValue(name, REG_DWORD, registryDwordData(value));
}

bool RegKey::writeQword(const std::u16string& name, uint64_t value, unsigned options) {
  if ((options & kRegDeleteIfEmpty) && value == 0) return deleteInsteadOfWriting(name);
  return setValue(name, REG_QWORD, registryQwordData(value));
}

bool RegKey::writeDouble(const std::u16string& name, double value, unsigned options) {
  // Both 0.0 and -0.0 compare equal to 0, so either is deleted under kRegDeleteIfEmpty.
  if ((options & kRegDeleteIfEmpty) && value == 0) return deleteInsteadOfWriting(name);
  // Stored as REG_SZ decimal text, which registryValueDouble parses back.
  return setValue(name, REG_SZ, registryWideTextData(formatRegistryDouble(value)));
}

bool RegKey::writeBool(const std::u16string& name, bool value, unsigned options) {
  // A bool is a DWORD of 0 or 1. Under kRegDeleteIfEmpty, false deletes the value.
  return writeDword(name, value ? 1 : 0, options);
}

bool RegKey::writeStrings(const std::u16string& name, const std::vector<std::u16string>& strings,
                          unsigned options) {
  // Without the option, an empty list writes one NUL of two bytes, which registryValueStrings
  // reads back as an empty list.
  if ((options & kRegDeleteIfEmpty) && strings.empty()) return deleteInsteadOfWriting(name);
  return setValue(name, REG_MULTI_SZ, registryMultiStringData(strings, options & kRegQuoteStrings));
}

}  // namespace tessaron
