// The naming rules of makeTempFile, kept apart from the file system: the "QXT" prefix, how
// many times each way is tried, and where the name-only fallback looks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaron {

inline constexpr char16_t kTempFilePrefix[] = u"QXT";

// makeTempFile flag: keep looking in the folder the caller gave, never in another one.
constexpr unsigned kTempFileStayInFolder = 0x1;

// Unique files asked from Windows (each renamed to carry the extension) before falling
// back to forming names ourselves.
constexpr int kTempFileCreateAttempts = 100;
// Names formed by the fallback before it gives up; from the first switch on it looks in
// the temporary folder, from the second in kFallbackTempFolder.
constexpr int kTempNameFallbackAttempts = 400;
constexpr int kTempNameSwitchToTemporaryFolder = 200;
constexpr int kTempNameSwitchToFallbackFolder = 300;
inline constexpr char16_t kFallbackTempFolder[] = u"c:\\temp";
// The fallback's extension when the caller asked for none.
inline constexpr char16_t kDefaultTempExtension[] = u"tmp";

// The caller's extension without one leading ".".
std::u16string_view tempExtensionWithoutDot(std::u16string_view extension);

// "QXT" followed by `number` as four upper-case hex digits, a dot and the extension
// (kDefaultTempExtension when `extension` is empty). The digits are zero-padded: a name
// with blanks in it would break every command line that does not quote it.
std::u16string fallbackTempName(uint16_t number, std::u16string_view extension);

enum class TempFolderSwitch { Keep, ToTemporaryFolder, ToFallbackFolder };

// Where the fallback's attempt number `attempt` (counted from 0) moves the search.
TempFolderSwitch fallbackFolderSwitch(int attempt, unsigned flags);

// The 16-bit numbers of the fallback: a small linear congruential generator, so that a
// run can be replayed from its seed.
class TempNameNumbers {
 public:
  explicit TempNameNumbers(uint32_t seed) : state_(seed) {}
  uint16_t next();

 private:
  uint32_t state_;
};

}  // namespace tessaron
