// Appending one run to Install.log: the byte-order mark or the separator, the header, the
// temporary log and the ending, after converting a log an older engine wrote in code page
// 1252.
#pragma once

#include <string>

#include "log/temporary_log_win.h"

namespace tessaron {

// A log larger than this is left as it is rather than read whole for the conversion.
constexpr unsigned long long kLargestConvertedLogBytes = 64ull * 1024 * 1024;

// False when the file could not be opened or written; nothing is reported.
bool appendRunToLogFile(const std::u16string& logPath, const std::string& header, TemporaryLog& body,
                        const std::string& ending);

// Appends UTF-8 text to the end of Install.log after the run was written. With
// `createIfMissing` a missing log is begun with the byte-order mark; otherwise only an
// existing log gets the text. Returns whether it was written.
bool appendTextToLogFile(const std::u16string& logPath, const std::string& utf8, bool createIfMissing);

}  // namespace tessaron
