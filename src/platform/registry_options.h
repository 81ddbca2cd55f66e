// The option bits, access masks and result codes of the registry layer. Callers across the
// engine pass these numbers, so they live here once.
#pragma once

#include <cstdint>

namespace tessaron {

// Open options (the first number of an open call).
constexpr unsigned kRegReplaceCurrent = 0x1;      // replace the current key instead of pushing it
constexpr unsigned kRegReportFailure = 0x10;      // failure: "Registry Error" box with the system text
constexpr unsigned kRegOpenOnly = 0x40;           // never create the key
constexpr unsigned kRegDefaultSecurity = 0x800;   // create without the layer's own descriptor

// Access masks the engine uses; a registry view is or-ed in.
constexpr uint32_t kRegAccessReadWrite = 0x2000F;  // read, write, create subkeys, enumerate
constexpr uint32_t kRegAccessRead = 0x20009;
constexpr uint32_t kRegAccessDelete = 0x3000F;     // read-write plus DELETE
constexpr uint32_t kRegAccessAll = 0xF003F;        // KEY_ALL_ACCESS
constexpr uint32_t kRegAccessQuery = 0x20019;      // KEY_READ
constexpr uint32_t kRegView64 = 0x100;             // KEY_WOW64_64KEY
constexpr uint32_t kRegView32 = 0x200;             // KEY_WOW64_32KEY
constexpr uint32_t kRegViewMask = kRegView64 | kRegView32;

// Write options (the last number of a value write).
constexpr unsigned kRegDeleteIfEmpty = 0x8;    // an empty text or a number 0 deletes the value
constexpr unsigned kRegWriteBinary = 0x80;     // the text is written as REG_BINARY
constexpr unsigned kRegWriteExpand = 0x100;    // the text is written as REG_EXPAND_SZ
constexpr unsigned kRegQuoteStrings = 0x400;   // multi-string: each string in double quotes
constexpr unsigned kRegWideText = 0x1000;      // the text is wide: the wide registry interface

// Read options.
constexpr unsigned kRegRequired = 0x2;          // a missing value is a fatal error
constexpr unsigned kRegReadWide = 0x1000;       // read through the wide interface
constexpr unsigned kRegKeepTrailingNul = 0x2000;

// Delete flags.
constexpr unsigned kRegDeleteReportFailure = 0x10;
constexpr unsigned kRegDeleteOnlyIfEmpty = 0x20;

// keyExists flag: test with read access instead of full access.
constexpr unsigned kRegExistsForReading = 0x4;

// The text reads of the engine take at most this many characters.
constexpr size_t kRegTextReadLimit = 4096;
// A value that reports more data than this is refused.
constexpr uint32_t kRegLargestValueBytes = 0x100000;

enum class RegOpenResult { Failed = 0, Opened = 1, Created = 2 };

enum class RegDeleteResult { Deleted = 1, NotFound = 2, Failed = 3, NotEmpty = 4, BadPath = 5 };

// Windows error numbers the layer sets itself.
constexpr uint32_t kRegErrorBadPath = 161;       // ERROR_BAD_PATHNAME
constexpr uint32_t kRegErrorNotEmpty = 145;      // ERROR_DIR_NOT_EMPTY

}  // namespace tessaron
